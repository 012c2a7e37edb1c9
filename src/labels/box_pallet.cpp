#include "box_pallet.h"

#include "core/shared_routines.h"
#include "platform/db/query.h"

#include <optional>

namespace labels {

namespace {

using platform::db::Query;

// The item's open pallet, locked, with what the item programs for its pallets and where it stores
// them.
struct PalletAberto {
    qlonglong idPallet = 0;
    QVariant enderecarAutomaticamente;
    QVariant idEndereco;
    QVariant idCamara;
};

// The columns of the pallet and its item that the closing needs; `filtro` picks the pallet.
Query palletWithItem(const core::Session& session, const char* filtro) {
    Query q(session);
    q.add("SELECT /*PRG #8214*/ p.id_pallet, nvl(i.enderecar_automaticamente, 0) enderecar_automaticamente,");
    q.add("       i.id_endereco_almoxarifado,");
    q.add("       (SELECT ea.id_camara FROM orvex_mat.endereco_almoxarifado ea");
    q.add("         WHERE ea.id_endereco_almoxarifado = i.id_endereco_almoxarifado) id_camara");
    q.add("  FROM orvex_pcp.pallet p");
    q.add("  JOIN orvex_pcp.item_tabela_pcp i ON i.id_item_tabela_pcp = p.id_item_tabela_pcp");
    q.add(QString::fromLatin1(filtro));
    return q;
}

std::optional<PalletAberto> lido(Query& q) {
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return PalletAberto{q.field("id_pallet").asInteger(), q.value("enderecar_automaticamente"),
                        q.value("id_endereco_almoxarifado"), q.value("id_camara")};
}

// The item's open pallet (the workstation's when the item keeps a pallet per workstation), as the
// station's open-pallet query finds it, taken FOR UPDATE: a box of another station that wants it waits
// until this box is committed. A pallet closed while this one waited is not returned: the caller looks
// again.
std::optional<PalletAberto> lockOpenPallet(const core::Session& session, const TEtiqueta& e) {
    Query q =
        palletWithItem(session, " WHERE p.id_item_tabela_pcp = :id_item_tabela_pcp"
                                "   AND p.situacao = 'I'"
                                "   AND p.origem = 'P'"
                                "   AND (nvl(i.pallet_distinto, 0) <> 1 OR p.nome_terminal = :nome_terminal)"
                                " ORDER BY p.id_pallet"
                                " LIMIT 1"
                                "   FOR UPDATE OF p");
    q.setParam("id_item_tabela_pcp", e.idItemTabelaPcp);
    q.setParam("nome_terminal", e.nomeTerminal);
    return lido(q);
}

// The box's pallet, already locked by this transaction.
std::optional<PalletAberto> palletOfBox(const core::Session& session, const QVariant& idPallet) {
    Query q = palletWithItem(session, " WHERE p.id_pallet = :id_pallet AND p.situacao = 'I'");
    q.setParam("id_pallet", idPallet);
    return lido(q);
}

// Whether the pallet holds what its item programs for it: the balance (programmed less the boxes of
// the item on it, counted in boxes for unit 'C', else their weight) at or below 0, with something on
// it. Read after the pallet's lock, so every box committed on it counts.
bool cheio(const core::Session& session, qlonglong idPallet) {
    Query q(session);
    q.add("SELECT /*PRG #8214*/ nvl(i.quantidade_produzida_pallet, 0) - nvl(x.produzido, 0) saldo,");
    q.add("       nvl(x.produzido, 0) produzido");
    q.add("  FROM orvex_pcp.pallet p");
    q.add("  JOIN orvex_pcp.item_tabela_pcp i ON i.id_item_tabela_pcp = p.id_item_tabela_pcp");
    q.add("  CROSS JOIN LATERAL (SELECT CASE WHEN i.unidade_produzida_pallet = 'C'");
    q.add("                                  THEN count(le.id_lote_entrada) ELSE sum(le.peso) END produzido");
    q.add("                        FROM orvex_pcp.lote_entrada le");
    q.add("                       WHERE le.id_pallet = p.id_pallet");
    q.add("                         AND le.id_item_tabela_pcp = i.id_item_tabela_pcp) x");
    q.add(" WHERE p.id_pallet = :id_pallet");
    q.setParam("id_pallet", idPallet);
    q.open();
    return !q.isEmpty() && q.field("saldo").asFloat() <= 0 && q.field("produzido").asFloat() > 0;
}

// Closes the locked open pallet, storing it first at the item's address when the item says so, and
// tells the job's station to print its label.
void closePallet(LabelJobContext& job, const PalletAberto& pallet) {
    if (pallet.enderecarAutomaticamente.toInt() == 1) {
        Query q(job.session);
        q.add("SELECT orvex_pcp_pkg_pallet.alocar_pallet(:id_pallet, :id_endereco, :id_camara) FROM dual");
        q.setParam("id_pallet", pallet.idPallet);
        q.setParam("id_endereco", pallet.idEndereco);
        q.setParam("id_camara", pallet.idCamara);
        q.exec();
    }
    Query q(job.session);
    q.add("UPDATE /*PRG #8214*/ orvex_pcp.pallet");
    q.add("   SET situacao = 'C'");
    q.add(" WHERE id_pallet = :id_pallet");
    q.add("   AND situacao = 'I'");
    q.setParam("id_pallet", pallet.idPallet);
    q.exec();
    if (q.rowsAffected() == 1)
        job.etiqueta.palletsEncerrados.push_back(pallet.idPallet);
}

// FROM and WHERE of the closed pallet :modelo of the item, this workstation's when the item keeps a
// pallet per workstation: the next pallet may be opened like it.
const char* const modeloDoItem =
    "  FROM orvex_pcp.pallet m"
    "  JOIN orvex_pcp.item_tabela_pcp i ON i.id_item_tabela_pcp = m.id_item_tabela_pcp"
    " WHERE m.id_pallet = :modelo"
    "   AND m.id_item_tabela_pcp = :id_item_tabela_pcp"
    "   AND m.situacao = 'C'"
    "   AND m.origem = 'P'"
    "   AND (nvl(i.pallet_distinto, 0) <> 1 OR m.nome_terminal = :nome_terminal)";

// Opens the item's next pallet like `modelo`, the closed pallet the station named for the box (or the
// one the box just closed). Nothing is inserted when the item already has an open pallet: another
// station opened it, and the caller looks again. False when `modelo` is no closed pallet of this
// workstation's item, so no pallet can be opened like it.
bool openNext(LabelJobContext& job, const QVariant& modelo) {
    const TEtiqueta& e = job.etiqueta;
    const qlonglong id = core::ProximoValorSequencia(job.session, QStringLiteral("ORVEX_PCP.SQ_PALLET"));
    Query q(job.session);
    q.add("INSERT INTO /*PRG #8214*/ orvex_pcp.pallet");
    q.add(
        "  (id_pallet, sequencial_produto, data_abertura, usuario_abertura, situacao, codigo_almoxarifado,");
    q.add("   codigo_cliente, id_camara, id_ordem_venda, desmontar_automatico, id_destino_abate, tipo,");
    q.add("   tara_pallet, tara_rack, tara_strech, tara_cantoneira, id_item_tabela_pcp, origem, "
          "nome_terminal)");
    q.add("SELECT :id_pallet, m.sequencial_produto, LOCALTIMESTAMP, trim(user), 'I', m.codigo_almoxarifado,");
    q.add("       NULL, NULL, NULL, m.desmontar_automatico, NULL, 'N',");
    q.add("       0, 0, 0, 0, m.id_item_tabela_pcp, 'P', :nome_terminal");
    q.add(QString::fromLatin1(modeloDoItem));
    q.add("ON CONFLICT (id_item_tabela_pcp, terminal_pallet_aberto) WHERE situacao = 'I' AND origem = 'P'");
    q.add("DO NOTHING");
    q.setParam("id_pallet", id);
    q.setParam("nome_terminal", e.nomeTerminal);
    q.setParam("modelo", modelo);
    q.setParam("id_item_tabela_pcp", e.idItemTabelaPcp);
    q.exec();
    if (q.rowsAffected() == 1)
        return true;
    Query modeloValido(job.session);
    modeloValido.add("SELECT /*PRG #8214*/ m.id_pallet");
    modeloValido.add(QString::fromLatin1(modeloDoItem));
    modeloValido.setParam("modelo", modelo);
    modeloValido.setParam("id_item_tabela_pcp", e.idItemTabelaPcp);
    modeloValido.setParam("nome_terminal", e.nomeTerminal);
    modeloValido.open();
    return !modeloValido.isEmpty();
}

} // namespace

qlonglong choosePalletOfBox(LabelJobContext& job) {
    TEtiqueta& e = job.etiqueta;
    e.palletsEncerrados.clear();
    if (e.idPallet.toLongLong() <= 0)
        return 0;
    const QVariant nomeado = e.idPallet;
    // Each turn takes a pallet with room, or closes a full one, or opens the next (or finds it opened by
    // another station); a turn that finds nothing open means other stations filled and closed the
    // pallet meanwhile. The turns are bounded all the same: the box then keeps the pallet it last saw,
    // which the server refuses when it is closed.
    for (int volta = 0; volta < 64; ++volta) {
        const std::optional<PalletAberto> aberto = lockOpenPallet(job.session, e);
        if (!aberto) {
            const QVariant modelo =
                e.palletsEncerrados.empty() ? nomeado : QVariant(e.palletsEncerrados.back());
            if (!openNext(job, modelo))
                return 0;
            continue;
        }
        e.idPallet = aberto->idPallet;
        if (!cheio(job.session, aberto->idPallet))
            return aberto->idPallet;
        closePallet(job, *aberto);
    }
    return 0;
}

void closeFullPallet(LabelJobContext& job, qlonglong travado) {
    if (travado <= 0 || job.etiqueta.idPallet.toLongLong() != travado)
        return;
    const std::optional<PalletAberto> pallet = palletOfBox(job.session, travado);
    if (pallet && cheio(job.session, pallet->idPallet))
        closePallet(job, *pallet);
}

} // namespace labels
