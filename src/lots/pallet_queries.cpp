#include "pallet_queries.h"

#include <functional>

namespace lots::pallet_queries {

namespace {

// Produced: the box count in unit 'C', else the weight of the boxes.
const char* const produzido = "CASE WHEN %1 = 'C' THEN count(le.id_lote_entrada) ELSE sum(le.peso) END";

// Runs a statement that needs no parameter but the pallet's.
Query run(const QString& sql, qlonglong idPallet = 0) {
    Query q;
    q.add(sql);
    if (idPallet != 0)
        q.setParam("id_pallet", idPallet);
    if (sql.startsWith(QLatin1String("SELECT")))
        q.open();
    else
        q.exec();
    return q;
}

// Runs `body` in one transaction on the station's session: committed when it answers true, rolled back
// when it answers false or throws.
bool inTransaction(const std::function<bool()>& body) {
    run(QStringLiteral("BEGIN"));
    try {
        const bool commit = body();
        run(commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
        return commit;
    } catch (...) {
        try {
            run(QStringLiteral("ROLLBACK"));
        } catch (...) {
            // The session is gone; the server rolled back with it.
        }
        throw;
    }
}

} // namespace

void prepareOpenPallet(Query& q) {
    q.close();
    q.sql().clear();
    q.add("SELECT x.id_pallet, x.situacao, x.quantidade_programada, x.unidade_produzida_pallet,");
    q.add("       x.quantidade_produzida, x.pallet_distinto,");
    q.add("       nvl(x.quantidade_programada, 0) - nvl(x.quantidade_produzida, 0) saldo");
    q.add("  FROM (SELECT p.id_pallet, p.situacao, i.quantidade_produzida_pallet quantidade_programada,");
    q.add("               i.unidade_produzida_pallet, i.pallet_distinto,");
    q.add("               (SELECT " + QString::fromLatin1(produzido).arg("i.unidade_produzida_pallet"));
    q.add("                  FROM orvex_pcp.lote_entrada le");
    q.add("                 WHERE le.id_pallet = p.id_pallet");
    q.add("                   AND le.id_item_tabela_pcp = i.id_item_tabela_pcp) quantidade_produzida");
    q.add("          FROM orvex_pcp.pallet p");
    q.add("          JOIN orvex_pcp.item_tabela_pcp i ON i.id_item_tabela_pcp = p.id_item_tabela_pcp");
    q.add("         WHERE p.id_item_tabela_pcp = :id_item_tabela_pcp");
    q.add("           AND p.situacao = 'I'");
    q.add("           AND p.origem = 'P'");
    q.add("           AND (nvl(i.pallet_distinto, 0) <> 1 OR p.nome_terminal = :nome_terminal)) x");
    q.add(" ORDER BY x.id_pallet");
}

void preparePreviousPallet(Query& q) {
    q.close();
    q.sql().clear();
    q.add("SELECT p.id_pallet,");
    q.add("       (SELECT " + QString::fromLatin1(produzido).arg("CAST(:unidade_produzida AS text)"));
    q.add("          FROM orvex_pcp.lote_entrada le");
    q.add("         WHERE le.id_pallet = p.id_pallet) quantidade_produzida");
    q.add("  FROM orvex_pcp.pallet p");
    q.add(" WHERE p.id_item_tabela_pcp = :id_item_tabela_pcp");
    q.add("   AND p.id_pallet < :id_pallet");
    q.add("   AND p.origem = 'P'");
    q.add("   AND p.situacao <> 'E'");
    q.add("   AND (nvl(CAST(:pallet_distinto AS integer), 0) <> 1 OR p.nome_terminal = :nome_terminal)");
    q.add(" ORDER BY p.id_pallet DESC");
    q.add(" LIMIT 1");
}

QVariant productSequence(const QString& codigoProduto) {
    Query q;
    q.add("SELECT sequencial_produto FROM orvex_ven.produto WHERE codigo_produto = :codigo_produto");
    q.setParam("codigo_produto", codigoProduto.trimmed());
    q.open();
    return q.isEmpty() ? QVariant() : q.value("SEQUENCIAL_PRODUTO");
}

bool insertPallet(const NewPallet& pallet) {
    Query q;
    q.add("INSERT INTO orvex_pcp.pallet");
    q.add(
        "  (id_pallet, sequencial_produto, data_abertura, usuario_abertura, situacao, codigo_almoxarifado,");
    q.add("   codigo_cliente, id_camara, id_ordem_venda, desmontar_automatico, id_destino_abate, tipo,");
    q.add("   tara_pallet, tara_rack, tara_strech, tara_cantoneira, id_item_tabela_pcp, origem, "
          "nome_terminal)");
    q.add("VALUES");
    q.add("  (:id_pallet, :sequencial_produto, LOCALTIMESTAMP, trim(user), 'I', :codigo_almoxarifado,");
    q.add("   NULL, NULL, NULL, :desmontar_automatico, NULL, 'N',");
    q.add("   0, 0, 0, 0, :id_item_tabela_pcp, 'P', :nome_terminal)");
    // The item's one open pallet (erp/sql/45_pallet_rules.sql): the later of two stations inserts
    // nothing and takes the other's.
    q.add("ON CONFLICT (id_item_tabela_pcp, terminal_pallet_aberto) WHERE situacao = 'I' AND origem = 'P'");
    q.add("DO NOTHING");
    q.setParam("id_pallet", pallet.idPallet);
    q.setParam("sequencial_produto", pallet.sequencialProduto);
    q.setParam("codigo_almoxarifado", pallet.codigoAlmoxarifado);
    q.setParam("desmontar_automatico", pallet.desmontarAutomatico);
    q.setParam("id_item_tabela_pcp", pallet.idItemTabelaPcp);
    q.setParam("nome_terminal", pallet.nomeTerminal);
    q.exec();
    return q.rowsAffected() == 1;
}

long long setSituation(qlonglong idPallet, const QString& situacao, const QString& situacaoAtual) {
    Query q;
    q.add("UPDATE orvex_pcp.pallet");
    q.add("   SET situacao = :situacao");
    q.add(" WHERE id_pallet = :id_pallet");
    if (!situacaoAtual.isEmpty())
        q.add("   AND situacao = :situacao_atual");
    q.setParam("situacao", situacao);
    q.setParam("id_pallet", idPallet);
    if (!situacaoAtual.isEmpty())
        q.setParam("situacao_atual", situacaoAtual);
    q.exec();
    return q.rowsAffected();
}

bool discardAndReopen(qlonglong idPalletDescartado, qlonglong idPalletReaberto) {
    return inTransaction([&] {
        // The row lock waits for boxes being recorded on the pallet; the count after it sees them.
        run(QStringLiteral("SELECT situacao FROM orvex_pcp.pallet WHERE id_pallet = :id_pallet FOR UPDATE"),
            idPalletDescartado);
        const Query caixas = run(
            QStringLiteral("SELECT count(*) caixas FROM orvex_pcp.lote_entrada WHERE id_pallet = :id_pallet"),
            idPalletDescartado);
        if (caixas.field("CAIXAS").asInteger() != 0)
            return false;
        // The discard first: the item's open pallet is one at every step (its unique index is checked
        // row by row).
        setSituation(idPalletDescartado, QStringLiteral("E"));
        setSituation(idPalletReaberto, QStringLiteral("I"));
        return true;
    });
}

bool closePallet(qlonglong idPallet, const std::optional<StorageAddress>& endereco) {
    return inTransaction([&] {
        // The row lock waits for a station closing the pallet at the same time and for boxes being
        // recorded on it; only the station that finds it still open stores and closes it.
        const Query pallet = run(
            QStringLiteral("SELECT situacao FROM orvex_pcp.pallet WHERE id_pallet = :id_pallet FOR UPDATE"),
            idPallet);
        if (pallet.isEmpty() || pallet.field("SITUACAO").asString() != QLatin1String("I"))
            return false;
        if (endereco)
            allocatePallet(idPallet, endereco->idEndereco, endereco->idCamara);
        return setSituation(idPallet, QStringLiteral("C"), QStringLiteral("I")) == 1;
    });
}

void allocatePallet(qlonglong idPallet, const QVariant& idEndereco, const QVariant& idCamara) {
    Query q;
    q.add("SELECT orvex_pcp_pkg_pallet.alocar_pallet(:id_pallet, :id_endereco, :id_camara) FROM dual");
    q.setParam("id_pallet", idPallet);
    q.setParam("id_endereco", idEndereco);
    q.setParam("id_camara", idCamara);
    q.exec();
}

} // namespace lots::pallet_queries
