/*
 * Logs the operator in at a production line and runs the station screen until it closes. FormShow
 * turns the user's rights into process types, opens the lines these allow and preselects one; from
 * then on the row Q_Linha stands on supplies what lineValue reads. A change of line goes through
 * AjustaProcessos, which reloads the processes and adapts the station when there is one. B_OkClick
 * stores the printer port, checks the credentials, the lines and the active order, creates the
 * station, checks the production place and then shows the station modally. createStation has to be
 * set before that.
 */
#include "login_form.h"

#include "core/credentials.h"
#include "core/guard.h"
#include "core/shared_routines.h"
#include "core/silent_abort.h"
#include "frame/message_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace login {

using platform::db::Query;

// B_OkClick points this at the station it creates and clears it before deleting that station;
// AjustaProcessos takes null to mean that there is no station to adapt.
QDialog* F_ImpressaoEtiquetas = nullptr;
TF_ImpressaoEtiquetasLogin::StationFactory TF_ImpressaoEtiquetasLogin::createStation;

namespace {

// Rights in the order the login offers their process types.
const struct {
    const char* column;
    const char* letter;
} kRights[] = {
    {"imprimir_etiqueta_desossa", "D"},     {"imprimir_etiqueta_miudos", "M"},
    {"imprimir_etiqueta_tendal", "T"},      {"imprimir_etiqueta_embutidos", "E"},
    {"imprimir_etiq_industrializado", "I"},
};

} // namespace

TF_ImpressaoEtiquetasLogin::TF_ImpressaoEtiquetasLogin(QWidget* parent)
    : TCF_Login(parent, QStringLiteral("Database_Login_Etiqueta")) {
    setObjectName(QStringLiteral("F_ImpressaoEtiquetasLogin"));
    setWindowTitle(QStringLiteral("Login"));
    Edit1->setReadOnly(true);
    SpeedButton2->setToolTip(QStringLiteral("Loga o usuário"));
    SpeedButton1->setToolTip(QStringLiteral("Fecha a tela"));

    auto* lblLinha = new QLabel(QStringLiteral("Linha de Produção"), ClientArea);
    lblLinha->setObjectName(QStringLiteral("lblLinha"));
    DBLookupComboBox2 = new QComboBox(ClientArea);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    DBLookupComboBox2->installEventFilter(this);
    lblProcessos = new QLabel(QStringLiteral("Processo"), ClientArea);
    lblProcessos->setObjectName(QStringLiteral("lblProcessos"));
    cmbProcessos = new QComboBox(ClientArea);
    cmbProcessos->setObjectName(QStringLiteral("cmbProcessos"));
    GroupBox1 = new QGroupBox(QStringLiteral("Porta Impressora"), ClientArea);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->addItems({"TSPRN", "GENERIC", "PRN", "LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3"});
    (new QVBoxLayout(GroupBox1))->addWidget(ComboBox1);

    // The base may have given ClientArea a grid, a box layout or none: a grid is extended, a box
    // gets a new grid appended, and with no layout the new grid becomes the layout.
    auto* grid = qobject_cast<QGridLayout*>(ClientArea->layout());
    if (!grid) {
        grid = new QGridLayout;
        auto* column = qobject_cast<QBoxLayout*>(ClientArea->layout());
        if (column)
            column->addLayout(grid);
        else
            ClientArea->setLayout(grid);
    }
    // Below the base's user and password, in its label and edit columns.
    const int row = grid->rowCount();
    grid->addWidget(lblLinha, row, 1);
    grid->addWidget(DBLookupComboBox2, row, 2);
    grid->addWidget(lblProcessos, row + 1, 1);
    grid->addWidget(cmbProcessos, row + 1, 2);
    grid->addWidget(GroupBox1, row + 2, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    DBLookupComboBox2->setMinimumWidth(260);
    setMinimumWidth(480);

    // The activated signal fires on the operator's choice and not on setCurrentIndex, so
    // selectLine can set the combo without coming back here. selectLine has to run first, because
    // DBLookupComboBox2CloseUp reads the row it moves Q_Linha to.
    core::guardedConnect(DBLookupComboBox2, &QComboBox::activated, this, [this](int index) {
        selectLine(index);
        DBLookupComboBox2CloseUp();
    });
    // Items are added in the row order of Q_Processo, so the index is also the row; without this
    // seek currentProcess would keep reporting the earlier process.
    core::guardedConnect(cmbProcessos, &QComboBox::activated, this,
                         [this](int index) { Q_Processo.seek(index); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Ok1 = PopupMenu1->addAction(QStringLiteral("&Ok"));
    Ok1->setObjectName(QStringLiteral("Ok1"));
    Ok1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Cancel1 = PopupMenu1->addAction(QStringLiteral("&Cancel"));
    Cancel1->setObjectName(QStringLiteral("Cancel1"));
    Cancel1->setShortcut(QKeySequence(Qt::Key_Escape));
    addActions({Ok1, Cancel1}); // the short-cuts work anywhere in the form
    core::guardedConnect(Ok1, &QAction::triggered, this, &TF_ImpressaoEtiquetasLogin::B_OkClick);
    core::guardedConnect(Cancel1, &QAction::triggered, this, &TF_ImpressaoEtiquetasLogin::B_CancelClick);
    setContextMenuPolicy(Qt::CustomContextMenu);
    core::guardedConnect(this, &QWidget::customContextMenuRequested, this,
                         [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });

    Q_Direitos.add("SELECT /*PRG# 4901*/ f.imprimir_etiqueta_desossa, f.imprimir_etiqueta_miudos,");
    Q_Direitos.add(
        "       f.imprimir_etiqueta_tendal, f.imprimir_etiqueta_embutidos, f.imprimir_etiq_industrializado");
    Q_Direitos.add("  FROM orvex_rh.funcionario f");
    Q_Direitos.add(" WHERE f.username = USER");

    // Offers active lines of permitted companies that are assigned to the session's user and whose
    // process type is stored under key 0. FormShow therefore has to fill that key before it opens
    // this query.
    Q_Linha.add("SELECT * FROM (");
    Q_Linha.add("SELECT L.ID_LINHA_PRODUCAO, L.CODIGO_EMPRESA, L.DESCRICAO, L.TIPO_PROCESSO,");
    Q_Linha.add("       L.CODIGO_ALMOXARIFADO_PRODUCAO, L.CODIGO_FABRICA, L.DESATIVAR_CONTROLE_PC_PRODUZ,");
    Q_Linha.add("       L.PERMITE_SELECIONAR_OP, L.LOTE_ABATE_ETIQUETA_OP_DESTINO, L.INFORMAR_QTDE_PECAS,");
    Q_Linha.add(
        "       L.POSSUI_ETAPAS_PRODUCAO, L.LOCALIZA_OP_SAID_PROD_CODBARRA, L.IDENTIFICA_PRODUTO_PRODUZIR,");
    Q_Linha.add("       L.PERMITE_ALT_DT_IMPRES_SD_PRD, L.ID_LAYOUT_ETQ_ENTRADA_DESOSSA, "
                "L.UTILIZA_ESTEIRA_AUTOMATIZADA,");
    Q_Linha.add("       L.OBRIGA_ORDEM_RECEBIMENTO_OP, L.UTILIZA_PRE_ETQ_QUANTIDADE,");
    Q_Linha.add("       nvl(l.PRE_ETIQUETA_SAIDA_PRODUCAO,0) PRE_ETIQUETA_SAIDA_PRODUCAO, "
                "L.FORNECEDOR_ESTEIRA_AUTOMAT,");
    Q_Linha.add("       NVL(L.PRE_ETIQUETA_IDALFANUMERICO,0) PRE_ETIQUETA_IDALFANUMERICO");
    Q_Linha.add("  FROM ORVEX_PCP.LINHA_PRODUCAO L, ORVEX_FIS.EMPRESA E, ORVEX_PCP.USUARIO_LINHA_PRODUCAO U");
    Q_Linha.add(" WHERE L.CODIGO_EMPRESA = E.CODIGO_EMPRESA");
    Q_Linha.add("   AND L.ATIVA = 1");
    Q_Linha.add("   AND ORVEX.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1");
    Q_Linha.add("   AND L.ID_LINHA_PRODUCAO = U.ID_LINHA_PRODUCAO");
    Q_Linha.add("   AND U.USUARIO = TRIM(USER)");
    Q_Linha.add("   AND L.TIPO_PROCESSO IN (SELECT CARACTER FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 0)");
    Q_Linha.add(") LINHAS");
    Q_Linha.add("ORDER BY DESCRICAO");

    // FormShow preselects the line in the first row. ATIVA is tested in Q_Linha and not here, so
    // the id may be one the combo does not hold; selectLineById then selects nothing.
    Q_LinhaPadrao.add("SELECT /*PRG# 4901*/ l.id_linha_producao, l.tipo_processo");
    Q_LinhaPadrao.add(
        "  FROM orvex_pcp.linha_producao l, orvex_fis.empresa e, orvex_pcp.usuario_linha_producao u");
    Q_LinhaPadrao.add(" WHERE l.codigo_empresa = e.codigo_empresa");
    Q_LinhaPadrao.add("   AND orvex.permissao_empresa(e.codigo_empresa) = 1");
    Q_LinhaPadrao.add("   AND l.id_linha_producao = u.id_linha_producao");
    Q_LinhaPadrao.add("   AND u.usuario = TRIM(USER)");
    Q_LinhaPadrao.add("   AND l.tipo_processo IN (SELECT caracter FROM orvex.clausula_in WHERE chave = 0)");
    Q_LinhaPadrao.add("   and l.codigo_empresa = :codigo_empresa");

    // Limited to processes with manual output weighing and sorted by SEQUENCIA, so the first row
    // is the earliest such step of the line.
    Q_Processo.add("SELECT LP.ID_LINHA_PRODUCAO_PROCESSO, LP.ID_LINHA_PRODUCAO, P.ID_PROCESSO,");
    Q_Processo.add("       SUBSTR(P.DESCRICAO, 1, 30) DESCRICAO_PROCESSO, LP.SEQUENCIA, LP.PESAGEM_ENTRADA,");
    Q_Processo.add(
        "       CASE LP.PESAGEM_ENTRADA WHEN 'A' THEN 'Automática' ELSE 'Manual' END DESCRICAO_ENTRADA,");
    Q_Processo.add("       LP.PESAGEM_SAIDA,");
    Q_Processo.add(
        "       CASE LP.PESAGEM_SAIDA WHEN 'A' THEN 'Automática' ELSE 'Manual' END DESCRICAO_SAIDA,");
    Q_Processo.add("       LP.AGRUPAR, LP.IMPRIMIR_ETIQUETA, LP.CODIGO_ALMOXARIFADO");
    Q_Processo.add("  FROM ORVEX_PCP.PROCESSO P, ORVEX_PCP.LINHA_PRODUCAO_PROCESSO LP");
    Q_Processo.add(" WHERE P.ID_PROCESSO = LP.ID_PROCESSO");
    Q_Processo.add("   AND LP.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO");
    Q_Processo.add("   AND LP.PESAGEM_SAIDA = 'M'");
    Q_Processo.add(" ORDER BY LP.SEQUENCIA");

    Q_DireitosUsuarioEstorno.add(
        "SELECT /*PRG# 4901*/ p.codigo_empresa, p.tipo_permissao_estorno, p.forma_leitura,");
    Q_DireitosUsuarioEstorno.add("       p.usuario");
    Q_DireitosUsuarioEstorno.add("  FROM orvex_pcp.parametro_usuario_estorno p");
    Q_DireitosUsuarioEstorno.add(" WHERE upper(p.usuario) = upper(user)");
    Q_DireitosUsuarioEstorno.add("   AND p.codigo_empresa = :codigo_empresa");
}

// Without a current row the result is an invalid QVariant, which callers turn into 0 or an empty
// text: with no lines offered, the company is 0 and POSSUI_ETAPAS_PRODUCAO counts as not set.
QVariant TF_ImpressaoEtiquetasLogin::lineValue(const QString& coluna) const {
    if (!Q_Linha.isOpen() || Q_Linha.eof())
        return {};
    return Q_Linha.value(coluna);
}

qlonglong TF_ImpressaoEtiquetasLogin::currentProcess() const {
    if (!Q_Processo.isOpen() || Q_Processo.eof())
        return 0;
    return Q_Processo.field(QStringLiteral("ID_PROCESSO")).asInteger();
}

bool TF_ImpressaoEtiquetasLogin::eventFilter(QObject* watched, QEvent* event) {
    // The combo is left when the focus moves to another control of the login; its own drop-down opening
    // or another window (a message, the station) taking over does not leave it.
    if (watched == DBLookupComboBox2 && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            core::guarded(this, [this] { DBLookupComboBox2Exit(); });
    }
    return TCF_Login::eventFilter(watched, event);
}

void TF_ImpressaoEtiquetasLogin::FormShow() {
    ID_Local_Producao = -1;

    Q_Direitos.open();
    // Drops the types of an earlier showing first, so that a right withdrawn since then does not
    // keep its lines on offer.
    core::LimpaClausulaIn(0);
    // Rights of 1 for desossa and tendal and 0 for the rest store "D" and "T", so lines of those
    // two types are offered. A user without an employee row gets no types, hence no lines, and
    // ValidaLinhasUsuario refuses the login later.
    if (!Q_Direitos.isEmpty())
        for (const auto& right : kRights)
            if (Q_Direitos.field(right.column).asInteger() == 1)
                core::InsereClausulaIn(0, QString::fromLatin1(right.letter));

    Q_Linha.open();
    fillLines();
    AjustaProcessos();
    // Stays right after the preselection below, because the flag depends on the company alone and
    // Q_LinhaPadrao returns lines of this same company.
    UsandoLocalProducao = UsaProducaoPorLocal();

    // fillLines left Q_Linha on its first row, so the default line is looked for within the
    // company of the first line by description.
    Q_LinhaPadrao.setParam(QStringLiteral("codigo_empresa"),
                           lineValue(QStringLiteral("CODIGO_EMPRESA")).toLongLong());
    Q_LinhaPadrao.open();
    selectLineById(Q_LinhaPadrao.isEmpty() ? 0 : Q_LinhaPadrao.field("id_linha_producao").asInteger());

    v_origem = lineValue(QStringLiteral("TIPO_PROCESSO")).toString();
    ComboBox1->setCurrentIndex(0);

    parametroPeriferico = devices::CarregaParametrosPerifericoPadrao(
        static_cast<int>(lineValue(QStringLiteral("CODIGO_EMPRESA")).toLongLong()), core::NomeEstacao());
    ComboBox1->setEditText(parametroPeriferico.portaImpressora1);

    arquivo_balanca = core::BuscaConfiguracao(QStringLiteral("arquivo_balanca")).toString();
}

// Keeps the combo's index equal to the row in Q_Linha, which selectLine depends on; sorting or
// filtering the items would break that.
void TF_ImpressaoEtiquetasLogin::fillLines() {
    DBLookupComboBox2->clear();
    for (Q_Linha.first(); !Q_Linha.eof(); Q_Linha.next())
        DBLookupComboBox2->addItem(Q_Linha.field("DESCRICAO").asString(),
                                   Q_Linha.field("ID_LINHA_PRODUCAO").asInteger());
    // The loop ends past the last row, where lineValue finds nothing, so Q_Linha goes back to the
    // first.
    Q_Linha.first();
    // A QComboBox selects the first item added to it by itself; this leaves the choice to
    // selectLineById.
    DBLookupComboBox2->setCurrentIndex(-1);
}

void TF_ImpressaoEtiquetasLogin::selectLine(int row) {
    if (!Q_Linha.seek(row))
        return;
    DBLookupComboBox2->setCurrentIndex(row);
    Q_LinhaAfterScroll();
}

void TF_ImpressaoEtiquetasLogin::selectLineById(qlonglong idLinha) {
    const int row = DBLookupComboBox2->findData(idLinha);
    if (row < 0) {
        // No such line among the offered ones: nothing is selected and the data set stays where it is.
        DBLookupComboBox2->setCurrentIndex(-1);
        return;
    }
    selectLine(row);
}

void TF_ImpressaoEtiquetasLogin::Q_LinhaAfterScroll() {
    AjustaProcessos();
}

void TF_ImpressaoEtiquetasLogin::DBLookupComboBox2CloseUp() {
    v_origem = lineValue(QStringLiteral("TIPO_PROCESSO")).toString();
    UsandoLocalProducao = UsaProducaoPorLocal();
}

void TF_ImpressaoEtiquetasLogin::DBLookupComboBox2Exit() {
    DBLookupComboBox2CloseUp();
    AjustaProcessos();
}

void TF_ImpressaoEtiquetasLogin::reopenProcesses() {
    const qlonglong line = lineValue(QStringLiteral("ID_LINHA_PRODUCAO")).toLongLong();
    // Has to be read before Q_Processo is reopened, which loses the row the operator chose.
    const qlonglong chosen = line == processesLine_ ? currentProcess() : 0;
    Q_Processo.setParam(QStringLiteral("ID_LINHA_PRODUCAO"), line);
    Q_Processo.open();
    processesLine_ = line;
    fillProcesses();
    const int row = chosen ? cmbProcessos->findData(chosen) : -1;
    if (row >= 0 && Q_Processo.seek(row))
        cmbProcessos->setCurrentIndex(row);
}

void TF_ImpressaoEtiquetasLogin::fillProcesses() {
    cmbProcessos->clear();
    for (Q_Processo.first(); !Q_Processo.eof(); Q_Processo.next())
        cmbProcessos->addItem(Q_Processo.field("DESCRICAO_PROCESSO").asString(),
                              Q_Processo.field("ID_PROCESSO").asInteger());
    Q_Processo.first();
    cmbProcessos->setCurrentIndex(Q_Processo.isEmpty() ? -1 : 0);
}

// Shows or hides the process choice according to the current line, in the login and in the station
// if one exists. The station's parts are found by object name and a missing one is skipped, so
// renaming a widget there silently ends its handling here.
void TF_ImpressaoEtiquetasLogin::AjustaProcessos() {
    QWidget* station = F_ImpressaoEtiquetas;
    auto stationPart = [station](const char* name) {
        return station ? station->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
    };
    QWidget* pnlProcesso = stationPart("pnlProcesso");
    QWidget* pnlProdutosProcessos = stationPart("pnlProdutosProcessos");
    QWidget* B_SaldoProducao = stationPart("B_SaldoProducao");
    QWidget* pnlEtiqueta = stationPart("pnlEtiqueta");
    QWidget* Panel3 = stationPart("Panel3");

    if (lineValue(QStringLiteral("POSSUI_ETAPAS_PRODUCAO")).toLongLong() != 1) {
        lblProcessos->hide();
        cmbProcessos->hide();
        // Forgetting the line makes reopenProcesses start on the first process when a line with
        // stages is chosen again.
        processesLine_ = 0;
        if (station) {
            if (pnlProcesso)
                pnlProcesso->hide();
            if (pnlProdutosProcessos)
                pnlProdutosProcessos->hide();
            if (B_SaldoProducao)
                B_SaldoProducao->show();
            // A hidden panel keeps its width, so the station gives up just the space it took: 1035
            // less a panel of 300 gives 735.
            station->resize(1035 - (pnlProdutosProcessos ? pnlProdutosProcessos->width() : 0),
                            station->height());
        }
    } else {
        lblProcessos->show();
        cmbProcessos->show();
        reopenProcesses();
        if (station) {
            if (pnlProcesso)
                pnlProcesso->show();
            if (pnlProdutosProcessos)
                pnlProdutosProcessos->show();
            if (B_SaldoProducao)
                B_SaldoProducao->hide();
            // Comes after reopenProcesses, so the station's combo gets the process now current;
            // findData gives -1 for one it does not list, which clears the selection.
            if (auto* detalhe = station->findChild<QComboBox*>(QStringLiteral("cmbProcessoDetalhe")))
                detalhe->setCurrentIndex(detalhe->findData(currentProcess()));
            station->resize(1023, station->height());
        }
    }
    if (station) {
        if (pnlEtiqueta)
            pnlEtiqueta->setVisible(
                lineValue(QStringLiteral("LOCALIZA_OP_SAID_PROD_CODBARRA")).toLongLong() == 1);
        // The top panel is as high as its rows with every panel shown, less the panels hidden: its
        // layout's height once the panels above are shown or hidden.
        if (QLayout* rows = Panel3 ? Panel3->layout() : nullptr) {
            // The layout caches its size hint and leaves hidden widgets out of it, so it has to be
            // invalidated after the panels change and before the height is read.
            rows->invalidate();
            Panel3->setFixedHeight(std::max(rows->sizeHint().height(), rows->minimumSize().height()));
        }
    }
}

// Looks up the flag for the current line's company. A missing row, a null or a database error all
// count as not producing by place, and ValidaLocalProducao then checks nothing.
bool TF_ImpressaoEtiquetasLogin::UsaProducaoPorLocal() {
    try {
        Query q;
        q.add("SELECT /*PRG# 4901*/ nvl(p.producao_por_local,0)producao_por_local");
        q.add("  FROM orvex_pcp.parametros p");
        q.add(" WHERE p.codigo_empresa = :codigo_empresa");
        q.setParam(QStringLiteral("codigo_empresa"),
                   lineValue(QStringLiteral("CODIGO_EMPRESA")).toLongLong());
        q.open();
        return !q.isEmpty() && q.field("producao_por_local").asInteger() == 1;
    } catch (const std::exception&) {
        return false;
    }
}

// Takes the user's place with the lowest id for the line's company: with places 4 and 9,
// ID_Local_Producao becomes 4. It is -1 whenever the result is false.
bool TF_ImpressaoEtiquetasLogin::BuscaLocalProducao() {
    try {
        Query q;
        q.add("SELECT /*PRG# 4901*/ l.id_local_producao, (l.id_local_producao||' - '||l.descricao)descricao");
        q.add(
            "  FROM orvex_pcp.parametros p, orvex_pcp.local_producao_usuario lu, orvex_pcp.local_producao l");
        q.add(" WHERE p.id_parametros = lu.id_parametros");
        q.add("   AND lu.id_local_producao = l.id_local_producao");
        q.add("   AND p.codigo_empresa = :codigo_empresa");
        q.add("   AND UPPER(lu.usuario) = UPPER(USER)");
        q.add(" ORDER BY id_local_producao");
        q.setParam(QStringLiteral("codigo_empresa"),
                   lineValue(QStringLiteral("CODIGO_EMPRESA")).toLongLong());
        q.open();
        if (!q.isEmpty()) {
            ID_Local_Producao = static_cast<int>(q.field("id_local_producao").asInteger());
            return true;
        }
    } catch (const std::exception&) {
        // A failing lookup counts as no place.
    }
    ID_Local_Producao = -1;
    return false;
}

void TF_ImpressaoEtiquetasLogin::Q_DireitosUsuarioEstornoBeforeOpen() {
    Q_DireitosUsuarioEstorno.setParam(QStringLiteral("codigo_empresa"),
                                      lineValue(QStringLiteral("CODIGO_EMPRESA")).toLongLong());
}

// B_OkClick tests no result, so this check and the two after it rely on abortSilently not
// returning.
void TF_ImpressaoEtiquetasLogin::ValidaLinhasUsuario() {
    if (Q_Linha.isEmpty()) {
        frame::warningBox(this, QStringLiteral("O Usuário sem permissão para esta operação ! "));
        core::abortSilently();
    }
}

// Requires an order of the chosen line that is not closed and has an unfinished history row in
// state A or S; it matters that a row exists, not which.
void TF_ImpressaoEtiquetasLogin::ValidaOrdemAtiva() {
    Query q;
    q.add("SELECT DISTINCT H.ID_TABELA_PCP ");
    q.add("  FROM ORVEX_PCP.HISTORICO_HORAS_TABELA_PCP H, ");
    q.add("       ORVEX_PCP.TABELA_PCP T ");
    q.add(" WHERE T.ID_TABELA_PCP = H.ID_TABELA_PCP ");
    q.add("   AND H.SITUACAO IN ('A','S') ");
    q.add("   AND T.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO ");
    q.add("   AND T.DATA_ENCERRAMENTO IS NULL ");
    q.add("   AND H.DATA_FIM IS NULL          ");
    q.setParam(QStringLiteral("ID_LINHA_PRODUCAO"),
               lineValue(QStringLiteral("ID_LINHA_PRODUCAO")).toLongLong());
    q.open();
    if (q.isEmpty()) {
        frame::MostraMensagem(
            QStringLiteral(
                "Não é possível iniciar a pesagem! \rNão existe Ordem de Produção ativa  para a linha ") +
                lineValue(QStringLiteral("ID_LINHA_PRODUCAO")).toString() + QStringLiteral(" - ") +
                lineValue(QStringLiteral("DESCRICAO")).toString() + QStringLiteral(" !"),
            27, true);
        core::abortSilently();
    }
}

// Runs after the station was created, so a refusal also has to take it down. BuscaLocalProducao is
// reached only when production by place is on; otherwise ID_Local_Producao is left alone.
void TF_ImpressaoEtiquetasLogin::ValidaLocalProducao() {
    if (UsandoLocalProducao && !BuscaLocalProducao()) {
        frame::errorBox(
            this, QStringLiteral("Nenhhum \"Local de Produção\" cadastrado para o usuário ") + Edit1->text() +
                      QStringLiteral(".\r Informe o Local de Produção nos Parâmetros para continuar !"));
        QDialog* station = F_ImpressaoEtiquetas;
        // Cleared before the delete, so that code running during the destruction does not find a
        // pointer to a half-destroyed station.
        F_ImpressaoEtiquetas = nullptr;
        delete station;
        reject();
        // If control returned from here, B_OkClick would go on to call exec through the pointer
        // just set to null.
        core::abortSilently();
    }
}

void TF_ImpressaoEtiquetasLogin::B_OkClick() {
    // Taken again because the Enter short-cut can trigger this while the focus is still in the
    // line combo.
    v_origem = lineValue(QStringLiteral("TIPO_PROCESSO")).toString();
    UsandoLocalProducao = UsaProducaoPorLocal();

    // The chosen printer port is stored on every attempt, before the password is checked.
    {
        Query q;
        q.add("update orvex_pcp.parametro_balanca ");
        q.add("   set porta_impressora_1 = :porta_impressora_1 ");
        q.add(" where id_parametro_balanca = :id_parametro_balanca");
        q.setParam(QStringLiteral("porta_impressora_1"), ComboBox1->currentText());
        q.setParam(QStringLiteral("id_parametro_balanca"),
                   parametroPeriferico.id_parametro_balanca.toLongLong());
        q.exec();
    }

    if (!credentialsAccepted()) {
        conectou = 0;
        frame::errorBox(this, QStringLiteral("Senha e usuário não combinam !"));
        current_user.clear();
        Edit2->setFocus();
        return;
    }

    Q_DireitosUsuarioEstornoBeforeOpen();
    Q_DireitosUsuarioEstorno.open();
    conectou = 1;
    current_user = Edit1->text();
    codigo_user = core::accountUserId({QStringLiteral("SELECT /*PRG# 4901*/ user_id id FROM all_users"),
                                       QStringLiteral("WHERE  username = :usuario ")},
                                      current_user);

    ValidaLinhasUsuario();
    ValidaOrdemAtiva();

    if (!createStation)
        throw std::logic_error("no station screen to open");
    // AjustaProcessos and ValidaLocalProducao reach the station through this global, so it is set
    // before either runs.
    F_ImpressaoEtiquetas = createStation(this);
    // The station's panels follow the chosen line from the start, not only from the next line change.
    AjustaProcessos();
    ValidaLocalProducao();

    QDialog* station = F_ImpressaoEtiquetas;
    // Blocks until the station closes; the login is accepted after that, with the station already
    // deleted.
    station->exec();
    F_ImpressaoEtiquetas = nullptr;
    delete station;
    accept();
}

} // namespace login
