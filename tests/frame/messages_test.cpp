// Error and message presentation against a real server: the error presenter's operator texts, its
// technical copy and the accounting-inconsistency list; the standard message dialog; the station prompt;
// the error sound's player choice; and the application object's routing of escaping exceptions.

#include "core/settings.h"
#include "core/silent_abort.h"
#include "core/texts.h"
#include "frame/application.h"
#include "frame/error_presenter.h"
#include "frame/error_sound.h"
#include "frame/inconsistency_form.h"
#include "frame/message_dialog.h"
#include "frame/station_prompt.h"
#include "pg_test.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "widget_test.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

// Readable QString values in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& value, std::ostream* os) {
    *os << '"' << value.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

using platform::db::Database;
using platform::db::DbError;
using platform::db::Query;
using station::test::demoUsers;
using station::test::mouseClick;
using station::test::ScratchDatabase;
using station::test::visibleTopLevel;
using station::test::WhenShown;

// Presses a key as the keyboard would: the window's short-cuts first, then the focused widget.
void pressKey(QWidget* window, Qt::Key key) {
    // focusWidget() is null while no child of the window has the focus. The key then goes to the
    // window itself, so Return or Escape still reaches a dialog whose controls are all unfocused.
    station::test::pressKey(window->focusWidget() ? window->focusWidget() : window, key);
}

// Once the dialog is on screen (inside the modal call that follows), makes it active and runs `act` on it;
// `act` must close it. When it never shows, the test fails and the open dialogs are closed.
[[nodiscard]] WhenShown whenShown(const QString& objectName, std::function<void(QWidget*)> act) {
    // Both lambdas run after this function has returned, inside the modal call, so they hold their
    // own copies of objectName and act. What act itself captured by reference belongs to the test
    // and must live until that modal call ends.
    return station::test::whenShown([objectName] { return visibleTopLevel(objectName); },
                                    [act](QWidget* dialog) {
                                        // An EXPECT and not an ASSERT: act must run even when
                                        // activation fails, because act is what closes the dialog
                                        // and lets the modal call return.
                                        EXPECT_TRUE(station::test::activateWindow(dialog))
                                            << dialog->objectName().toStdString() << " did not become active";
                                        act(dialog);
                                    });
}

template <class T>
T* child(QWidget* parent, const char* name) {
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// A database object "Data_Base" on a scratch copy of the ERP, as the library's statements reach it.
class DatabaseTest : public testing::Test {
protected:
    // Opens the session as the first demo user and not as the administrator, so the statements
    // under test run with an ordinary user's rights. Steps that need more go through
    // scratch.connectAsAdmin(), which is a different session.
    void SetUp() override {
        const auto user = demoUsers().front();
        database.open(
            station::test::PrivateCluster::instance().userConnInfo(scratch.name(), user.name, user.password));
    }

    // Reads the first column of the first row only, so the statement must return at least one row;
    // a select count(*) does so even on an empty table. It runs on the test's own session, which
    // matters for session-bound functions such as pg_backend_pid().
    long long count(const QString& sql) {
        Query query;
        query.add(sql);
        query.open();
        return query.result().value(0, 0).toLongLong();
    }

    // Binds each entry of params by name and discards any result, so a select that merely calls a
    // server routine can go through here too. A refused statement comes out as an exception, which
    // the duplicate-key test relies on.
    void run(const QString& sql, const QVariantMap& params = {}) {
        Query query;
        query.add(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            query.setParam(it.key(), it.value());
        query.exec();
    }

    // Members are built in this order and destroyed in reverse, so the scratch database exists
    // before the Database and the presenter that work on it and goes after them. Keep it first.
    ScratchDatabase scratch;
    Database database{QStringLiteral("Data_Base")};
    frame::TF_Erro presenter;
};

using ErrorPresenterTest = DatabaseTest;

// The table has an unnamed primary key, which PostgreSQL calls caixa_teste_pkey; that name is
// expected in both texts. Being temporary, the table belongs to this session alone and needs no
// clean-up.
TEST_F(ErrorPresenterTest, ShowsTheServersOperatorTextKeepsTheRawTextAndClosesOnEnter) {
    run("create temporary table caixa_teste (numero integer primary key)");
    run("insert into caixa_teste values (1)");
    try {
        run("insert into caixa_teste values (1)");
        FAIL() << "the duplicate was accepted";
    } catch (const DbError& error) {
        bool shown = false;
        // The handler has to be in place before Translate, whose modal call returns only once the
        // dialog is closed. That is also why the result, the visibility and the technical text are
        // checked after Translate.
        const auto acting = whenShown("F_Erro", [&](QWidget* dialog) {
            shown = true;
            // The window on screen is the fixture's own presenter and not a form made for this
            // error, so its members can be read while it is open and again after it has closed.
            EXPECT_EQ(dialog, &presenter);
            EXPECT_TRUE(presenter.Memo1->isReadOnly());
            EXPECT_EQ(presenter.Memo1->toPlainText(),
                      QStringLiteral("Registro duplicado: já existe um registro com numero = 1 (restrição "
                                     "caixa_teste_pkey)."));
            pressKey(dialog, Qt::Key_Return);
        });
        presenter.Translate(nullptr, error);
        EXPECT_TRUE(shown);
        EXPECT_EQ(presenter.result(), QDialog::Accepted);
        EXPECT_FALSE(presenter.isVisible());
        // The technical text starts with the server's primary message and also carries its detail
        // line, "Key (numero)=(1) already exists", checked separately below. The operator's text
        // is built from the same facts but shows neither sentence.
        EXPECT_TRUE(presenter.sMensagemTecnica.startsWith(
            QStringLiteral("duplicate key value violates unique constraint \"caixa_teste_pkey\"")))
            << presenter.sMensagemTecnica.toStdString();
        EXPECT_TRUE(presenter.sMensagemTecnica.contains(QStringLiteral("Key (numero)=(1) already exists")));
    }
}

TEST_F(ErrorPresenterTest, CopiesEveryLineOfTheOperatorTextBetweenTheHeaders) {
    // Texts the server does not recognise come back unchanged, lines and all.
    const std::runtime_error error("Lote 12 encerrado.\nCaixa 3 não pesada.\nChame o supervisor.");
    // The copy action is triggered while the dialog is still open, then SpeedButton1 closes it
    // with Accepted. The clipboard is read only after Translate has returned.
    const auto acting = whenShown("F_Erro", [&](QWidget*) {
        presenter.Copiarinformaestcnicas1->trigger();
        mouseClick(presenter.SpeedButton1);
    });
    presenter.Translate(nullptr, error);

    EXPECT_EQ(presenter.result(), QDialog::Accepted);
    // The server knows no better wording for this error, so the same three lines stand under both
    // headers. Each line ends in a line feed, the last one too, and one empty line parts the two
    // blocks.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("****** Mensagem Exibida ******\n"
                                                                "Lote 12 encerrado.\n"
                                                                "Caixa 3 não pesada.\n"
                                                                "Chame o supervisor.\n"
                                                                "\n"
                                                                "****** Mensagem Técnica ******\n"
                                                                "Lote 12 encerrado.\n"
                                                                "Caixa 3 não pesada.\n"
                                                                "Chame o supervisor.\n"));
}

TEST_F(ErrorPresenterTest, AFailingTranslationLeavesTheHandlerWithoutShowing) {
    // Renaming the function makes the presenter's request for the operator text fail on the
    // server. Only this test's scratch copy is altered.
    scratch.connectAsAdmin().exec(
        "ALTER FUNCTION orvex_pkg_erro.mensagem_erro(text) RENAME TO mensagem_erro_antiga");
    // What comes out is the failure of the translation, a DbError, and not the runtime_error
    // passed in. No modal call is reached, so no whenShown handler is needed here.
    EXPECT_THROW(presenter.Translate(nullptr, std::runtime_error("qualquer erro")), DbError);
    EXPECT_FALSE(presenter.isVisible());
}

// With the session gone the server cannot word the error: the operator reads the library's own text, once
// per lost session (a screen that queries on activation would otherwise bring it back for ever), and the
// raw error stays for the technical copy. A new session that is lost again is told again.
TEST_F(ErrorPresenterTest, ALostConnectionIsToldInTheLibrarysOwnWordsOncePerSession) {
    // The presenter is installed as the application's exception handler, so each error takes the
    // whole way: thrown in a click handler, caught by the application object, handed to Translate.
    auto* app = frame::LibraryApplication::instance();
    app->setExceptionHandler(
        [this](QObject* sender, const std::exception& error) { presenter.Translate(sender, error); });
    // The process id has to be asked on the session that is to die, while the termination comes
    // from a separate administrator connection. Database itself is not told to close, so it meets
    // the loss as it would in operation.
    const auto terminate = [this] {
        const long long pid = count("select pg_backend_pid() from dual");
        scratch.connectAsAdmin().exec("SELECT pg_terminate_backend($1)", {std::to_string(pid)});
    };
    // The order of the cases matters. The first opens and loses a session and is told; the second
    // runs on that same dead session and must stay quiet; the third opens and loses another one
    // and is told again.
    const struct {
        const char* what;
        bool newSession;
        std::function<void()> click;
        const char* technical; // expected in the technical text; null when nothing shows
    } cases[] = {
        {"a statement on a terminated session", true, [this] { run("select 1 from dual"); }, "connection"},
        {"another error on the same dead session", false,
         [] { throw std::runtime_error("Caixa 7 não gravada"); }, nullptr},
        {"an error once a new session is lost too", true,
         [] { throw std::runtime_error("Caixa 8 não gravada"); }, "Caixa 8 não gravada"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.newSession) {
            const auto user = demoUsers().front();
            // Opening again on the same Database object replaces the session of SetUp or of an
            // earlier case. This new session is what allows the loss to be told once more.
            database.open(station::test::PrivateCluster::instance().userConnInfo(scratch.name(), user.name,
                                                                                 user.password));
            terminate();
        }
        QPushButton button("Grava");
        button.resize(80, 30);
        QObject::connect(&button, &QPushButton::clicked, c.click);
        if (!c.technical) {
            // Shown again, the presenter's modal call would not return before the watchdog closed it.
            const QString technicalBefore = presenter.sMensagemTecnica;
            mouseClick(&button);
            EXPECT_EQ(presenter.sMensagemTecnica, technicalBefore) << "nothing new was presented";
            continue;
        }
        // Stays empty when the dialog does not appear, so the comparison with connectionLostText()
        // fails as well. The inner block ends the whenShown handler before the results are checked
        // and the next case begins.
        QString shown;
        {
            const auto acting = whenShown("F_Erro", [&](QWidget* dialog) {
                shown = presenter.Memo1->toPlainText();
                pressKey(dialog, Qt::Key_Return);
            });
            mouseClick(&button);
        }
        // In the third case the click throws a plain runtime_error that has nothing to do with the
        // database. The operator still reads of the lost connection, since the server cannot be
        // asked for a wording, and "Caixa 8 não gravada" survives only in the technical text.
        EXPECT_EQ(shown, core::connectionLostText());
        EXPECT_TRUE(presenter.sMensagemTecnica.contains(QString::fromUtf8(c.technical), Qt::CaseInsensitive))
            << presenter.sMensagemTecnica.toStdString();
    }
    // The handler captured this fixture, while the application object outlives it. Without the
    // reset, an exception in a later test would call into a destroyed presenter.
    app->setExceptionHandler({});
}

// Adds the ways to record inconsistencies and to count them before and after Translate. recorded()
// and sessionKey() ask on the test's own session, pending() on an administrator's, which sees the
// rows of other sessions as well.
class InconsistencyTest : public DatabaseTest {
protected:
    // Records one row through the server's own routine, as the accounting code would. The key is
    // derived from the document: "200" is recorded with the key "NF 200", which the list must show
    // later.
    void registra(const QString& especie, const QString& documento, const QString& descricao) {
        run("select orvex_fis_pkg_inconsistencia_contabil.registra_inconsistencia(1, :chave, :especie, "
            ":documento, :descricao)",
            {{"chave", "NF " + documento},
             {"especie", especie},
             {"documento", documento},
             {"descricao", descricao}});
    }
    long long recorded() { return count("select count(*) from orvex_fis.inconsistencia_contabilizacao"); }
    // Every session's pending rows; only the server's routines and the administrator reach them.
    long long pending() {
        return std::stoll(scratch.connectAsAdmin()
                              .scalar("select count(*) from orvex_fis.inconsistencia_contabil_pendente")
                              .value());
    }
    // The key under which the server keeps this session's private rows.
    std::string sessionKey() {
        // Has to run on the test's session: an administrator connection would get a key of its
        // own, and rows stored under that key would not be listed for this session.
        Query query;
        query.add("select orvex.id_sessao() as sessao from dual");
        query.open();
        return query.field("sessao").asString().toStdString();
    }
};

TEST_F(InconsistencyTest, WithoutRecordedRowsNothingIsShown) {
    // Left by another session that still runs: neither recorded by this one nor cleared by it.
    auto other = scratch.connectAsAdmin();
    other.exec("insert into orvex_fis.inconsistencia_contabil_pendente (id_sessao, chave) "
               "values (orvex.id_sessao(), 'x')");

    // The marker CTB_ONLINE in the message sends Translate down the inconsistency path instead of
    // the ordinary dialog. With no rows of this session to list, that path ends without any
    // window.
    presenter.Translate(nullptr, std::runtime_error("ORA-20100: lançamento rejeitado (CTB_ONLINE)"));
    // Lets events already posted run first, so a window opened by way of the event queue would be
    // noticed by the checks below.
    QCoreApplication::processEvents();

    // This finds a form only while it is on screen. The loop after it goes through hidden
    // top-level widgets too, so a form that was created and left behind unshown also fails the
    // test.
    EXPECT_EQ(visibleTopLevel("F_ProcessarContabilizacaoInconsistencia"), nullptr);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_NE(widget->objectName(), "F_ProcessarContabilizacaoInconsistencia")
            << "the form was not released";
    EXPECT_FALSE(presenter.isVisible());
    EXPECT_TRUE(presenter.sMensagemTecnica.isEmpty()) << "the error itself is not presented";
    EXPECT_EQ(recorded(), 0);
    // The one row left is the other session's. A count of 0 would mean that clearing reaches
    // beyond the session that reported the error.
    EXPECT_EQ(pending(), 1);
}

TEST_F(InconsistencyTest, ListsTheRecordedRowsThenClearsThem) {
    run("select orvex_pkg_orvex.set_empresa(1)");
    // The description is 300 characters long on purpose: the list takes only the first 250, which
    // the last cell of this row checks.
    registra("NFE", "200", QString(300, u'x'));
    // Recorded earlier in this session by an accounting routine, on one day: listed and cleared with the
    // new one.
    auto admin = scratch.connectAsAdmin();
    // The kinds are inserted as NFS, then CTE, the reverse of the order expected in the list, so
    // insertion order cannot pass for sorting. The administrator writes them under this session's
    // key; without it they would belong to no list of this test.
    for (const char* especie : {"NFS", "CTE"})
        admin.exec("insert into orvex_fis.inconsistencia_contabilizacao_dados (codigo_empresa, data, chave, "
                   "especie, documento, descricao_erro, sessao) values (2, timestamp '2024-03-05 00:00:00', "
                   "'NF 7', $1, '7', 'Histórico ausente', $2)",
                   {especie, sessionKey()});

    bool shown = false;
    const auto acting = whenShown("F_ProcessarContabilizacaoInconsistencia", [&](QWidget* dialog) {
        shown = true;
        auto* form = static_cast<frame::TF_ProcessarContabilizacaoInconsistencia*>(dialog);
        QTableWidget* grid = form->grdInconsistencia;
        // Column and row counts are asserted before any cell is read, because
        // horizontalHeaderItem() and item() return null outside the grid and the checks
        // dereference what they return.
        ASSERT_EQ(grid->columnCount(), 6);
        QStringList titles;
        for (int column = 0; column < 6; ++column)
            titles << grid->horizontalHeaderItem(column)->text();
        EXPECT_EQ(titles, QStringList({"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"}));
        ASSERT_EQ(grid->rowCount(), 3);
        // By date, then kind: the old rows first.
        EXPECT_EQ(grid->item(0, 0)->text(), "2");
        EXPECT_EQ(grid->item(0, 1)->text(), "05/03/2024");
        EXPECT_EQ(grid->item(0, 3)->text(), "CTE");
        EXPECT_EQ(grid->item(0, 5)->text(), "Histórico ausente");
        EXPECT_EQ(grid->item(1, 3)->text(), "NFS");
        // The row recorded by registra comes last because its date is later than the 2024 rows,
        // although "NFE" sorts between "CTE" and "NFS". Date therefore outranks kind.
        EXPECT_EQ(grid->item(2, 0)->text(), "1");
        EXPECT_EQ(grid->item(2, 2)->text(), "NF 200");
        EXPECT_EQ(grid->item(2, 3)->text(), "NFE");
        EXPECT_EQ(grid->item(2, 4)->text(), "200");
        EXPECT_EQ(grid->item(2, 5)->text(), QString(250, u'x'));

        const QString html = form->reportHtml();
        const QString hoje = QDate::currentDate().toString("dd/MM/yyyy");
        EXPECT_TRUE(html.contains("Relação Inconsistências Contabilização"));
        EXPECT_TRUE(html.contains("<b>Empresa:</b> FRIGORÍFICO SERRA AZUL LTDA")) << html.toStdString();
        // The period is today's date twice, even though two of the listed rows are from
        // 05/03/2024: it is not worked out from the rows.
        EXPECT_TRUE(html.contains("<b>Período:</b> " + hoje + " a " + hoje)) << html.toStdString();
        EXPECT_TRUE(html.contains("<td>NF 200</td>"));
        // Closing the list is what lets Translate go on. The rows are cleared by the time it
        // returns, as the two counts below show.
        dialog->close();
    });
    presenter.Translate(nullptr, std::runtime_error("CTB_ONLINE"));

    EXPECT_TRUE(shown);
    EXPECT_FALSE(presenter.isVisible());
    EXPECT_EQ(recorded(), 0);
    EXPECT_EQ(pending(), 0);
}

TEST_F(InconsistencyTest, ClearsAlsoWhenListingFails) {
    // The list's own statement (and only it) is refused while recording and deleting still work.
    auto admin = scratch.connectAsAdmin();
    // current_query() gives the text of the statement the client sent, even inside a function
    // called by a view. Only a statement containing "descricao_erro, 1, 250", the cut made by the
    // listing, is refused; counts and deletes pass.
    admin.exec("create function public.leitura_permitida() returns boolean language plpgsql as $$ begin "
               "if current_query() like '%descricao_erro, 1, 250%' then raise exception 'leitura recusada'; "
               "end if; return true; end $$");
    // PostgreSQL lets a view be replaced only if it keeps its columns with the same names, types
    // and order, so all seven are repeated. The condition keeps the filter by session and adds the
    // function that can refuse the read.
    admin.exec(
        "create or replace view orvex_fis.inconsistencia_contabilizacao as select "
        "d.id_inconsistencia_contabilizacao, d.codigo_empresa, d.data, d.chave, d.especie, d.documento, "
        "d.descricao_erro from orvex_fis.inconsistencia_contabilizacao_dados d "
        "where d.sessao = orvex.id_sessao() and public.leitura_permitida()");
    registra("NFE", "200", "Conta contábil não informada");

    try {
        presenter.Translate(nullptr, std::runtime_error("CTB_ONLINE"));
        // ADD_FAILURE records the failure and carries on, so the checks on the form and on the
        // cleared rows still run. FAIL would leave the test here.
        ADD_FAILURE() << "the listing's failure was swallowed";
    } catch (const DbError& error) {
        // The caller gets the listing's own error, not the CTB_ONLINE message that started it, and
        // clearing up afterwards must not replace it.
        EXPECT_STREQ(error.what(), "leitura recusada");
    }
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_NE(widget->objectName(), "F_ProcessarContabilizacaoInconsistencia")
            << "the form was not released";
    // Counts in the table behind the view. Through the view the administrator would see only rows
    // of its own session and get 0 whether or not anything had been cleared.
    EXPECT_EQ(admin.scalar("select count(*) from orvex_fis.inconsistencia_contabilizacao_dados"), "0");
    EXPECT_EQ(pending(), 0);
}

// The report text is built from plain values, without a form or a database. Company, keys and
// descriptions can hold markup characters, so "x < y" must arrive as "x &lt; y", or the rest of
// the cell could be read as a tag.
TEST(InconsistencyReport, EscapesValuesAndShowsAllCompanies) {
    const QString html = core::inconsistencyReportHtml("<Todas>", "01/02/2025 a 01/02/2025",
                                                       {{"1", "01/02/2025", "A&B", "NFE", "<10>", "x < y"}});
    EXPECT_TRUE(html.contains("<b>Empresa:</b> &lt;Todas&gt;"));
    EXPECT_TRUE(html.contains("<td>A&amp;B</td>"));
    EXPECT_TRUE(html.contains("<td>&lt;10&gt;</td>"));
    EXPECT_TRUE(html.contains("<td>x &lt; y</td>"));
}

// This check decides which way Translate goes, list or dialog. It is a case-sensitive search for
// the exact marker, so the second message matches although the marker stands on its second line,
// and a blank in place of the underscore does not.
TEST(InconsistencyMarker, IsFoundAnywhereInTheMessageAndOnlyInUpperCase) {
    EXPECT_TRUE(core::isAccountingInconsistency("CTB_ONLINE"));
    EXPECT_TRUE(core::isAccountingInconsistency("ORA-20001: falha\nCTB_ONLINE: conta 3.1"));
    EXPECT_FALSE(core::isAccountingInconsistency("ctb_online"));
    EXPECT_FALSE(core::isAccountingInconsistency("CTB ONLINE"));
}

// One call of MostraMensagem: the text, point size and sound flag passed in, and in mostrado the
// text the label must end up with.
struct MessageCase {
    const char* texto;
    int tamanho;
    bool som;
    const char* mostrado;
};

class MostraMensagemTest : public testing::TestWithParam<MessageCase> {};

TEST_P(MostraMensagemTest, ShowsTheTrimmedTextInTheGivenSizeWithOkOnly) {
    const MessageCase& c = GetParam();
    bool shown = false;
    const auto acting = whenShown("F_MensagemPadrao", [&](QWidget* dialog) {
        shown = true;
        auto* form = static_cast<frame::TF_MensagemPadrao*>(dialog);
        EXPECT_EQ(form->lblMsg->text(), QString::fromUtf8(c.mostrado));
        EXPECT_EQ(form->lblMsg->font().pointSize(), c.tamanho);
        EXPECT_TRUE(form->lblMsg->font().bold());
        EXPECT_TRUE(form->lblMsg->wordWrap());
        EXPECT_EQ(form->DisparaSomErro, c.som);
        EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
        // isVisible() is true only while the window itself is on screen, so the buttons have to be
        // checked in here, before the click on OK closes the dialog.
        EXPECT_FALSE(form->btnSim->isVisible());
        EXPECT_FALSE(form->btnNao->isVisible());
        ASSERT_TRUE(form->btnOk->isVisible());
        mouseClick(form->btnOk);
    });
    frame::MostraMensagem(QString::fromUtf8(c.texto), c.tamanho, c.som);
    EXPECT_TRUE(shown);
    EXPECT_EQ(visibleTopLevel("F_MensagemPadrao"), nullptr);
}

// Only the ends are trimmed: the blank before the carriage return in "pesagem! \r" stays. In the
// last case "\r\n" gives one line break and "\r\r" two, which leaves an empty line before "Fim".
INSTANTIATE_TEST_SUITE_P(Cases, MostraMensagemTest,
                         testing::Values(MessageCase{"\r\n\nCaixa fora do peso padrão!\r\n\n", 20, true,
                                                     "Caixa fora do peso padrão!"},
                                         MessageCase{"  Ordem encerrada.\nInforme outra ordem.  \n", 15,
                                                     false, "Ordem encerrada.\nInforme outra ordem."},
                                         MessageCase{"Etiqueta impressa", 27, false, "Etiqueta impressa"},
                                         // The ERP's line breaks: a carriage return, alone or before a
                                         // line feed, is one line break, never a blank.
                                         MessageCase{"Não é possível iniciar a pesagem! \rNão existe Ordem "
                                                     "de Produção ativa",
                                                     20, false,
                                                     "Não é possível iniciar a pesagem! \nNão existe Ordem "
                                                     "de Produção ativa"},
                                         MessageCase{"Caixa estornada.\r\nImprima outra.\r\rFim", 18, false,
                                                     "Caixa estornada.\nImprima outra.\n\nFim"}));

TEST(MostraMensagemFromWorker, RunsOnTheUserInterfaceThreadWhileTheWorkerWaits) {
    // The worker sets this only after MostraMensagem has returned. It must still be false while
    // the dialog is open, which shows that the call waits for the answer and does not merely post
    // the message.
    bool returned = false;
    QEventLoop loop;
    const auto acting = whenShown("F_MensagemPadrao", [&](QWidget* dialog) {
        EXPECT_EQ(dialog->thread(), QApplication::instance()->thread());
        EXPECT_FALSE(returned);
        mouseClick(static_cast<frame::TF_MensagemPadrao*>(dialog)->btnOk);
    });
    std::thread worker([&] {
        frame::MostraMensagem("Balança sem comunicação", 18, false);
        returned = true;
        // Queued, because the loop belongs to the main thread. A direct quit() that came before
        // exec() had started would be lost, whereas the posted call waits until events are
        // processed.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The loop must run before the join. The dialog is shown by this thread, so joining first
    // would leave the worker waiting for the dialog and this thread waiting for the worker.
    loop.exec();
    worker.join();
    EXPECT_TRUE(returned);
}

struct PromptCase {
    const char* name;
    bool question;      // Sim and Não shown; else OK alone
    const char* answer; // button to click, or "Esc"
    int modalResult;
    // Separate from the modal result because that one cannot tell Sim from OK: both close with
    // Accepted, while resultado gives 6 for Sim, 1 for OK and 7 for Não or Escape.
    int resultado;
};

class StationPromptTest : public testing::TestWithParam<PromptCase> {};

TEST_P(StationPromptTest, AnswersWithTheButtonsModalResult) {
    const PromptCase& c = GetParam();
    frame::TF_ImpressaoEtiquetasMensagem prompt;
    EXPECT_EQ(prompt.montagem_pallet, 0);
    prompt.Panel1->setText("Confirma o estorno da caixa?");
    prompt.Label1->clear();
    // The caller decides between question and notice by showing either SpeedButton2 and
    // SpeedButton3 or SpeedButton1 alone, and does so before exec().
    prompt.SpeedButton2->setVisible(c.question);
    prompt.SpeedButton3->setVisible(c.question);
    prompt.SpeedButton1->setVisible(!c.question);
    const auto acting = whenShown("F_ImpressaoEtiquetasMensagem", [&](QWidget* dialog) {
        // Apart from "Esc", the answer is a Qt object name that findChild looks up, so renaming a
        // button in the form means changing the table below too.
        if (QString(c.answer) == "Esc")
            pressKey(dialog, Qt::Key_Escape);
        else
            mouseClick(dialog->findChild<QPushButton*>(c.answer));
    });
    EXPECT_EQ(prompt.exec(), c.modalResult);
    EXPECT_EQ(prompt.resultado, c.resultado);
}

// Escape answers 7 in both layouts. The last case hides Não, so the answer to Escape may not
// depend on that button being visible.
INSTANTIATE_TEST_SUITE_P(Answers, StationPromptTest,
                         testing::Values(PromptCase{"Sim", true, "SpeedButton2", QDialog::Accepted, 6},
                                         PromptCase{"Nao", true, "SpeedButton3", QDialog::Rejected, 7},
                                         PromptCase{"EscOnQuestion", true, "Esc", QDialog::Rejected, 7},
                                         PromptCase{"Ok", false, "SpeedButton1", QDialog::Accepted, 1},
                                         PromptCase{"EscWithNaoHidden", false, "Esc", QDialog::Rejected, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StationPrompt, TheCaptionColourIsTheCallersAndTheButtonsAreTheSystemsOwn) {
    frame::TF_ImpressaoEtiquetasMensagem prompt;
    EXPECT_EQ(prompt.size(), QSize(896, 130));
    EXPECT_TRUE(prompt.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(prompt.SpeedButton2->text(), "&Sim");
    EXPECT_EQ(prompt.SpeedButton3->text(), "&Não");
    EXPECT_EQ(prompt.SpeedButton1->text(), "&OK");
    // The colour goes into the caption's palette as WindowText, so this reads it back without
    // painting the prompt.
    prompt.setMessageColour(Qt::blue);
    EXPECT_EQ(prompt.Panel1->palette().color(QPalette::WindowText), QColor(Qt::blue));
}

TEST(ErrorSound, PlaysAnExistingFileWithTheFirstPlayerFound) {
    QTemporaryDir dir;
    const QString wav = dir.filePath("Erro.wav");
    QFile file(wav);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An empty file is enough: SoundPlayerCommand only looks at whether the file is there and
    // builds a command line, and nothing is played.
    file.close();

    struct Case {
        QString file;
        QStringList installed;
        QString program;
        QStringList arguments;
    };
    // Either paplay or pw-play wins over aplay, which alone gets "-q". The last three cases expect
    // an empty command: no player installed, a missing file, and a directory in place of a file.
    // No case has both paplay and pw-play, so their order is not fixed here.
    const Case cases[] = {
        {wav, {"paplay", "aplay"}, "/usr/bin/paplay", {wav}},
        {wav, {"pw-play", "aplay"}, "/usr/bin/pw-play", {wav}},
        {wav, {"aplay"}, "/usr/bin/aplay", {"-q", wav}},
        {wav, {}, {}, {}},
        {dir.filePath("Falta.wav"), {"paplay"}, {}, {}},
        {dir.path(), {"paplay"}, {}, {}},
    };
    for (const Case& c : cases) {
        // The search for programs is passed in as a function, so the result does not depend on the
        // players installed on the machine. An empty string means the program was not found.
        const auto command = frame::SoundPlayerCommand(c.file, [&](const QString& name) {
            return c.installed.contains(name) ? "/usr/bin/" + name : QString();
        });
        EXPECT_EQ(command.program, c.program)
            << c.file.toStdString() << " " << c.installed.join(',').toStdString();
        EXPECT_EQ(command.arguments, c.arguments);
    }
}

TEST(ErrorSound, TheFileComesFromTheSettings) {
    QSettings settings(core::LibrarySettings::fileName(), QSettings::IniFormat);
    // The value written by main() is kept and put back at the end. It names a missing file, and
    // without it the dialogs of later tests would look for the default sound file.
    const QVariant kept = settings.value("sound/error_file");
    settings.setValue("sound/error_file", "/sem/som/Erro.wav");
    settings.sync();
    EXPECT_EQ(frame::ErrorSoundFile(), "/sem/som/Erro.wav");
    // With the key gone, the default path applies. Only its end is compared, because the directory
    // in front of it depends on the environment.
    settings.remove("sound/error_file");
    settings.sync();
    EXPECT_TRUE(frame::ErrorSoundFile().endsWith("/label-station/Erro.wav"));
    settings.setValue("sound/error_file", kept);
}

TEST(Application, RoutesAnExceptionFromAClickHandlerToTheHandlerAndAnAbortNowhere) {
    auto* app = frame::LibraryApplication::instance();
    ASSERT_NE(app, nullptr);
    struct Case {
        std::function<void()> raise;
        int calls;
    };
    // core::abortSilently() leaves the click handler by an exception as well, but the application
    // object must swallow it, so the handler is called 0 times.
    const Case cases[] = {
        {[] { throw std::runtime_error("falha ao gravar"); }, 1},
        {[] { core::abortSilently(); }, 0},
    };
    for (const Case& c : cases) {
        QPushButton button("Grava");
        button.resize(80, 30);
        QObject::connect(&button, &QPushButton::clicked, c.raise);
        int calls = 0;
        // Installed anew for each case because it refers to that pass's button and counter. Its
        // sender must be the object whose event was being handled when the exception escaped.
        app->setExceptionHandler([&](QObject* sender, const std::exception& error) {
            ++calls;
            EXPECT_EQ(sender, &button);
            EXPECT_STREQ(error.what(), "falha ao gravar");
        });
        mouseClick(&button);
        EXPECT_EQ(calls, c.calls);
    }
    // Drops the last handler, whose references point to locals of a loop pass that is over.
    app->setExceptionHandler({});
}

} // namespace

int main(int argc, char** argv) {
    // The sound file is one that does not exist, so the dialogs only beep.
    QTemporaryDir config;
    // Set before the application object and the tests exist, so whoever asks for the settings file
    // is led to the temporary one and a real station's configuration stays untouched.
    qputenv("LABEL_STATION_CONFIG", config.filePath("station.ini").toUtf8());
    {
        // The block ends the QSettings object, whose destructor writes the pending value to the
        // file, before the application starts.
        QSettings settings(config.filePath("station.ini"), QSettings::IniFormat);
        settings.setValue("sound/error_file", config.filePath("Erro.wav"));
    }
    frame::LibraryApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    // Has to come before RUN_ALL_TESTS so that the first test is covered too. A dialog nobody
    // closes would otherwise hold its modal call, and the whole run, for good.
    station::test::installModalWatchdogForEveryTest();
    return RUN_ALL_TESTS();
}
