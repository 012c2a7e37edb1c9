// The lookup dialog against the private database: searching products by every operator and letter case
// (apostrophes, wildcards and statement syntax in the word are only text), numbers and dates compared as
// such, the one-row search that chooses at once, sorting by a column title, the ROWID column, the
// grid-only style, and a failing sort.

#include "frame/application.h"
#include "frame/lookup_dialog.h"
#include "pg_test.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "widget_test.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <set>

// The dialog's Open is modal and does not return until the dialog closes, so each test first
// registers an act with whenShown, then calls Open, and checks its value afterwards. Inside the
// act the test sets the search bar, clicks or sorts, reads the grid with codes() and closes the
// dialog. The fixture fills a scratch database with eight products and opens "Data_Base" on it
// before any Open. One dialog object serves all the Opens of a test, so what one of them leaves
// behind could show in the next. The application object and the modal watchdog are set up in main
// before the tests run.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& value, std::ostream* os) {
    *os << '"' << value.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

using frame::pgSingle;
using frame::pgWordSearch;
using frame::TF_PesquisaGlobal5;
using station::test::ScratchDatabase;

using station::test::pressKey;
using station::test::waitUntil;
using station::test::WhenShown;

// Acts on the lookup dialog once it is on screen (inside the modal call that follows), made active; a
// dialog the act leaves open is a failure and is closed, so that the modal call returns. When it never
// shows, the test fails and the open dialogs are closed.
[[nodiscard]] WhenShown whenShown(TF_PesquisaGlobal5& dialog, std::function<void(QWidget*)> act) {
    // The first function offers the dialog only once it is visible; the second then works on it.
    // The act is copied because it runs later, during Open, while the dialog is held by reference
    // and must outlive the returned object.
    return station::test::whenShown(
        [&dialog]() -> QWidget* { return dialog.isVisible() ? &dialog : nullptr; },
        [&dialog, act](QWidget* window) {
            // Activation comes before the act, since focus checks and short-cuts work only in the
            // active window.
            EXPECT_TRUE(station::test::activateWindow(&dialog)) << "the dialog did not become active";
            act(window);
            if (dialog.isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                station::test::forceClose(&dialog);
            }
        });
}

// Closes the next message box and keeps its text.
[[nodiscard]] WhenShown answerMessageBox(QString* text) {
    // While the lookup dialog is the active modal widget the cast gives null and nothing happens;
    // only a message box on top of it is taken. The string must live until the box is answered.
    return station::test::whenShown(
        []() -> QWidget* { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
        [text](QWidget* box) {
            *text = static_cast<QMessageBox*>(box)->text();
            // The text is copied first, because done() ends the box's modal call and its owner may
            // then destroy it.
            static_cast<QMessageBox*>(box)->done(QMessageBox::Ok);
        });
}

// The demonstration products plus a few with awkward names, seen through a select with a number, a date
// and the ROWID column first.
const QString kProducts = QStringLiteral(
    "SELECT CAST(ctid AS text) AS rowid, codigo_produto AS \"Código\", descricao AS \"Descrição\",\n"
    "       sequencial_produto AS \"Sequencial\",\n"
    "       CAST(DATE '2026-03-01' + CAST(sequencial_produto - 9000 AS integer) AS timestamp) AS "
    "\"Validade\"\n"
    "  FROM orvex_ven.produto WHERE sequencial_produto >= 9000");

// A new fixture, and with it a new scratch database, is made for each test. The members are
// destroyed in reverse order: dialog, then database, then scratch, so that nothing outlives the
// connection or database it uses.
class LookupTest : public testing::Test {
protected:
    void SetUp() override {
        auto admin = scratch.connectAsAdmin();
        // Doubled apostrophes store one, and the $$ quotes keep x') OR 1=1 -- as plain text.
        // kProducts selects numbers from 9000 up, which gives these eight rows, the count several
        // tests expect. Its Validade is 1 March 2026 plus the number less 9000 in days: 9001 falls
        // on 2 March, 9123 on 2 July.
        admin.exec("INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES "
                   "(9001, '9001', 'BIFE O''BRIEN'), (9002, '9002', 'o''brien minúsculo'), "
                   "(9003, '9003', '100% MAGRO'), (9004, '9004', 'MAGRO 1000'), (9005, '9005', 'A_B'), "
                   "(9006, '9006', 'AXB'), (9007, '9007', $$x') OR 1=1 --$$), (9123, '9123', 'PONTA')");
        const auto user = station::test::demoUser("supervisor");
        // The dialog's queries run under this ordinary account, not under the administrator's
        // connection that inserted the rows.
        database.open(
            station::test::PrivateCluster::instance().userConnInfo(scratch.name(), user.name, user.password));
    }

    // The "Código" column of every row the grid shows, in order.
    QStringList codes() const {
        // Found by title, since a position would change with the select. The values are read from
        // the model's display data, in the order of its rows.
        QStringList found;
        const int column = dialog.DataSource1->result().columnIndex("Código");
        for (int row = 0; row < dialog.DataSource1->rowCount(); ++row)
            found << dialog.DataSource1->index(row, column).data().toString();
        return found;
    }

    // On a list that cannot be edited, setCurrentText ignores a text that is not among the items,
    // so each choice is read back. A failed ASSERT leaves only this function; the calling act
    // carries on.
    void chooseSearch(const QString& column, const QString& operador, QRadioButton* letterCase,
                      const QString& word) {
        dialog.ComboBox1->setCurrentText(column);
        ASSERT_EQ(dialog.ComboBox1->currentText(), column);
        dialog.ComboBox2->setCurrentText(operador);
        ASSERT_EQ(dialog.ComboBox2->currentText(), operador);
        letterCase->setChecked(true);
        dialog.Word_Search->setText(word);
    }

    // Searches in an open word-search dialog; returns the rows it shows, or the code it chose when a
    // single row closed it.
    QStringList search(const QString& column, const QString& operador,
                       QRadioButton* TF_PesquisaGlobal5::*letterCase, const QString& word) {
        // Filled by the act while Open is still running, which is why the act captures it by
        // reference.
        QStringList rows;
        const auto acting = whenShown(dialog, [&](QWidget*) {
            chooseSearch(column, operador, dialog.*letterCase, word);
            dialog.B_Localiza->click();
            // A search that finds one row closes the dialog by itself. There is then nothing to
            // read or cancel, and the code comes from Open's value.
            if (!dialog.isVisible())
                return;
            rows = codes();
            dialog.B_Cancela->click();
        });
        // The result column counts from 1 with the ROWID column included, so 2 is "Código". The
        // default search field counts only the searchable columns, so 1 is also "Código".
        const QVariant chosen = dialog.Open(kProducts, 2, 1, 3, pgWordSearch, "Código");
        // Null means the act cancelled, and the rows it read stand, including an empty list when
        // nothing matched.
        if (!chosen.isNull())
            rows = QStringList{chosen.toString()};
        return rows;
    }

    ScratchDatabase scratch;
    platform::db::Database database{QStringLiteral("Data_Base")};
    TF_PesquisaGlobal5 dialog;
};

TEST_F(LookupTest, SearchesByEveryOperatorAndLetterCaseWithTheWordAsText) {
    using D = TF_PesquisaGlobal5;
    // "100%" finds 9003 but not "MAGRO 1000", and "A_B" does not find "AXB", so neither wildcard
    // is live. "  bife " matches without its blanks. With ">=" and "o", PONTA is missing because
    // capitals sort before small letters. "9006,5" and "9001.0" show that comma and point both
    // serve as decimal sign, and "Finalizado" with "23" matches the digits of 9123. From
    // 06/03/2026 on, the first row is 9005, whose date is exactly that day.
    const struct {
        const char* column;
        const char* operador;
        // A pointer to member lets the table name a radio button without a dialog at hand;
        // search() applies it to the fixture's own.
        QRadioButton* D::*letterCase;
        const char* word;
        QStringList found;
    } cases[] = {
        {"Descrição", "Contendo", &D::RadioMaiuscula, "o'brien", {"9001", "9002"}},
        {"Descrição", "Contendo", &D::RadioMinuscula, "O'BRIEN", {"9001", "9002"}},
        {"Descrição", "Contendo", &D::RadioIdentico, "O'BRIEN", {"9001"}},
        {"Descrição", "Iniciado", &D::RadioMaiuscula, "  bife ", {"9001"}},
        {"Descrição", "Finalizado", &D::RadioMaiuscula, "MINÚSCULO", {"9002"}},
        {"Descrição", "Contendo", &D::RadioMaiuscula, "100%", {"9003"}},
        {"Descrição", "Contendo", &D::RadioIdentico, "A_B", {"9005"}},
        {"Descrição", "Contendo", &D::RadioIdentico, "x') OR 1=1 --", {"9007"}},
        {"Descrição", "=", &D::RadioIdentico, "x') OR 1=1 --", {"9007"}},
        {"Descrição", "=", &D::RadioMaiuscula, "' OR ''='", {}},
        {"Descrição", "Contendo", &D::RadioIdentico, "\\", {}},
        {"Descrição", ">=", &D::RadioIdentico, "o", {"9002", "9007"}},
        {"Código", "=", &D::RadioMaiuscula, "9004", {"9004"}},
        {"Código",
         "<>",
         &D::RadioMaiuscula,
         "9004",
         {"9001", "9002", "9003", "9005", "9006", "9007", "9123"}},
        {"Código", "Contendo", &D::RadioMaiuscula, "123", {"9123"}},
        // Numbers compare as numbers ("9123" < "9004" as text, not as numbers).
        {"Sequencial", "<", &D::RadioMaiuscula, "9003", {"9001", "9002"}},
        {"Sequencial", ">", &D::RadioMaiuscula, "9006,5", {"9007", "9123"}},
        {"Sequencial", "<=", &D::RadioMaiuscula, "9001.0", {"9001"}},
        {"Sequencial", "Finalizado", &D::RadioMaiuscula, "23", {"9123"}},
        {"Validade", ">=", &D::RadioMaiuscula, "06/03/2026", {"9005", "9006", "9007", "9123"}},
        {"Validade", "=", &D::RadioMaiuscula, "02/03/2026 00:00", {"9001"}},
    };
    // The same dialog is opened again for each case, so a filter left over from one search would
    // show up in the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.operador + " " + c.word);
        EXPECT_EQ(search(QString::fromUtf8(c.column), QString::fromUtf8(c.operador), c.letterCase,
                         QString::fromUtf8(c.word)),
                  c.found);
    }
}

TEST_F(LookupTest, AWordThatIsNoNumberOrDateForItsColumnIsToldAndNotSearched) {
    // "1; DROP TABLE x" begins with a digit but is no number as a whole, and "31/02/2026" has the
    // right shape but is no day of the calendar. Both must be refused with the column named in the
    // message.
    const struct {
        const char* column;
        const char* word;
        const char* message;
    } cases[] = {
        {"Sequencial", "abc", "O valor \"abc\" não é um número válido para a coluna Sequencial."},
        {"Sequencial", "1; DROP TABLE x",
         "O valor \"1; DROP TABLE x\" não é um número válido para a coluna "
         "Sequencial."},
        {"Validade", "31/02/2026",
         "O valor \"31/02/2026\" não é uma data válida para a coluna Validade (use "
         "dd/mm/aaaa ou dd/mm/aaaa hh:mm:ss)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        QString message;
        QStringList rows;
        const auto acting = whenShown(dialog, [&](QWidget*) {
            chooseSearch(QString::fromUtf8(c.column), "=", dialog.RadioMaiuscula, QString::fromUtf8(c.word));
            // Registered before the click, because the message box opens inside click() and holds
            // it until the box is closed.
            const auto answering = answerMessageBox(&message);
            dialog.B_Localiza->click();
            rows = codes();
            dialog.B_Cancela->click();
        });
        EXPECT_TRUE(dialog.Open(kProducts, 2, 1, 4, pgWordSearch).isNull());
        EXPECT_EQ(message, QString::fromUtf8(c.message));
        // No statement was run for the refused word, so all eight products are still listed.
        EXPECT_EQ(rows.size(), 8) << "the rows stay as they were";
    }
}

TEST_F(LookupTest, EnterInTheSearchTextSearchesAndOneRowIsChosenAtOnce) {
    const auto acting = whenShown(dialog, [&](QWidget*) {
        // The focus may arrive a little after the dialog is shown, so it is waited for rather than
        // checked once.
        EXPECT_TRUE(waitUntil([&] { return dialog.Word_Search->hasFocus(); }));
        EXPECT_EQ(dialog.ComboBox1->currentText(), "Descrição") << "DefaultField 2";
        EXPECT_EQ(dialog.ComboBox2->currentText(), "Contendo") << "DefaultOperator 3";
        EXPECT_FALSE(dialog.B_Localiza->isEnabled()) << "nothing to search yet";
        // Only PONTA contains "PONT", so Enter finds a single row and closes the dialog without
        // OK.
        dialog.Word_Search->setText("PONT");
        EXPECT_TRUE(dialog.B_Localiza->isEnabled());
        pressKey(dialog.Word_Search, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible()) << "one row found";
    });
    // Column 4 counted from 1, after ROWID, code and description, is the sequential number. It
    // comes back as a 64-bit integer, not as text.
    const QVariant chosen = dialog.Open(kProducts, 4, 2, 3, pgWordSearch);
    EXPECT_EQ(chosen.toLongLong(), 9123) << "column 4 of the row found";
    EXPECT_EQ(chosen.typeId(), QMetaType::LongLong);
    EXPECT_FALSE(dialog.Query.isOpen()) << "closed after the dialog";
}

TEST_F(LookupTest, EnterInTheGridAndDoubleClickChooseTheCurrentRow) {
    const auto acting = whenShown(dialog, [&](QWidget*) {
        dialog.DBGrid1->setFocus();
        // Rows count from 0 and are ordered by code, so row 2 is 9003. The cell chosen does not
        // decide the value; Open's second argument does.
        dialog.DBGrid1->setCurrentIndex(dialog.DataSource1->index(2, 1));
        dialog.OK1->trigger();
    });
    EXPECT_EQ(dialog.Open(kProducts, 2, 1, 3, pgWordSearch, "Código").toString(), "9003");

    const auto actingAgain = whenShown(dialog, [&](QWidget*) {
        // Row 4 is product 9005 and model column 2 is the description. Open asks for column 3,
        // counted from 1, which is the same column, hence "A_B".
        const QModelIndex cell = dialog.DataSource1->index(4, 2);
        dialog.DBGrid1->setCurrentIndex(cell);
        const QPoint at = dialog.DBGrid1->visualRect(cell).center();
        // A double click as the mouse gives it: press, release, then the double click and its release.
        QWidget* viewport = dialog.DBGrid1->viewport();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                        QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            // A release reports the buttons still held, so the left one is no longer among them.
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            // The view's cells receive the mouse through its viewport, and visualRect gives
            // positions in the viewport's coordinates, so the events go there.
            QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        }
    });
    EXPECT_EQ(dialog.Open(kProducts, 3, 1, 3, pgSingle, "Código").toString(), "A_B");
}

TEST_F(LookupTest, CancelGivesNull) {
    const auto acting = whenShown(dialog, [&](QWidget*) { dialog.Cancela1->trigger(); });
    EXPECT_TRUE(dialog.Open(kProducts, 2, 1, 3, pgWordSearch).isNull());
}

TEST_F(LookupTest, TheRowIdColumnIsHiddenAndNotSearchable) {
    const auto acting = whenShown(dialog, [&](QWidget*) {
        EXPECT_EQ(dialog.windowTitle(), "Pesquisa ");
        // Column 0 is the ROWID of the select; the four after it stay visible.
        EXPECT_TRUE(dialog.DBGrid1->isColumnHidden(0));
        for (int c = 1; c < 5; ++c)
            EXPECT_FALSE(dialog.DBGrid1->isColumnHidden(c)) << c;
        QStringList items;
        for (int i = 0; i < dialog.ComboBox1->count(); ++i)
            items << dialog.ComboBox1->itemText(i);
        // The list leaves out the hidden column, so its item numbers are one behind the grid's
        // column numbers.
        EXPECT_EQ(items, (QStringList{"Código", "Descrição", "Sequencial", "Validade"}));
        EXPECT_EQ(dialog.DBGrid1->currentIndex().column(), 1) << "the first shown column is current";
        // Still hidden after a search and a sort reopen the statement.
        chooseSearch("Descrição", "Contendo", dialog.RadioMaiuscula, "MAGRO");
        dialog.B_Localiza->click();
        // Emitting the signal stands for a click on the title. Section numbers include the hidden
        // column, so 2 is the description, and "100% MAGRO" sorts before "MAGRO 1000".
        dialog.DBGrid1->horizontalHeader()->sectionClicked(2);
        EXPECT_EQ(codes(), (QStringList{"9003", "9004"}));
        EXPECT_TRUE(dialog.DBGrid1->isColumnHidden(0));
        dialog.B_Cancela->click();
    });
    dialog.Open(kProducts, 1, 2, 3, pgWordSearch);
}

TEST_F(LookupTest, ASearchColumnMustBeOneOfTheResultsOwn) {
    const auto acting = whenShown(dialog, [&](QWidget*) {
        const QStringList before = codes();
        // Kept so that the check covers the statement too: equal rows alone could come from a
        // changed statement with the same result.
        const QStringList statement = dialog.Query.sql();
        // Made editable so that the test can enter names the list would never offer.
        dialog.ComboBox1->setEditable(true);
        // codigo_produto is a real column of the table but not a title of the result, and rowid is
        // in the result but not searchable; both must be refused like the crafted names.
        for (const char* column :
             {"codigo_produto", "rowid", "\"Código\" OR 1=1 --", "Código\" IS NOT NULL --"}) {
            dialog.ComboBox1->setEditText(QString::fromUtf8(column));
            dialog.Word_Search->setText("x");
            dialog.B_Localiza->click();
            EXPECT_EQ(codes(), before) << column;
            EXPECT_EQ(dialog.Query.sql(), statement) << column;
        }
        dialog.B_Cancela->click();
    });
    dialog.Open(kProducts, 1, 2, 3, pgWordSearch);
}

TEST_F(LookupTest, ClickingAColumnTitleSortsAndKeepsTheSearch) {
    auto admin = scratch.connectAsAdmin();
    // The server sorts the expected list itself, so the comparison follows the database's
    // collation rather than Qt's.
    const auto expected = [&](const std::string& where, const std::string& order) {
        QStringList list;
        const auto r =
            admin.exec("SELECT codigo_produto FROM orvex_ven.produto WHERE sequencial_produto >= 9000 " +
                       where + " ORDER BY " + order);
        for (int i = 0; i < r.rows(); ++i)
            list << QString::fromStdString(r.text(i, "codigo_produto"));
        return list;
    };
    const auto acting = whenShown(dialog, [&](QWidget*) {
        EXPECT_EQ(codes(), expected("", "descricao")) << "OrderField";
        // The dates rise with the sequential number, so sorting by one equals sorting by the
        // other.
        dialog.DBGrid1->horizontalHeader()->sectionClicked(4); // Validade
        EXPECT_EQ(codes(), expected("", "sequencial_produto"));

        chooseSearch("Descrição", "Contendo", dialog.RadioMaiuscula, "r");
        dialog.B_Localiza->click();
        // The order chosen by the earlier click must survive a new search.
        EXPECT_EQ(codes(), expected("AND upper(descricao) LIKE '%R%'", "sequencial_produto"));
        dialog.DBGrid1->horizontalHeader()->sectionClicked(2); // Descrição
        // The other way round, a new sort must keep the search.
        EXPECT_EQ(codes(), expected("AND upper(descricao) LIKE '%R%'", "descricao"));
        // After two title clicks there is still a single ORDER BY clause: the new one replaces the
        // old instead of being added to it.
        EXPECT_EQ(dialog.Query.sql().filter("ORDER BY").size(), 2) << "the marker and one clause";
        EXPECT_EQ(dialog.Query.sql().filter("WHERE").size(), 3) << "the select's, the marker and the search";
        dialog.B_Cancela->click();
    });
    // The blanks around the title are deliberate; the first check in the act shows that the order
    // is still found.
    dialog.Open(kProducts, 2, 2, 3, pgWordSearch, " Descrição ");
}

TEST_F(LookupTest, AColumnNameWithQuotesIsStillOneName) {
    // A doubled quote inside a quoted name stands for one, so the titles are Cód"igo and x" OR 1=1
    // --. Both must be quoted again when the dialog builds a sort or a search from them.
    const QString sql = QStringLiteral(
        "SELECT codigo_produto AS \"Cód\"\"igo\", descricao AS \"x\"\" OR 1=1 --\" FROM orvex_ven.produto "
        "WHERE sequencial_produto >= 9000");
    const auto acting = whenShown(dialog, [&](QWidget*) {
        // This select has no ROWID column, so section 0 is the code itself.
        dialog.DBGrid1->horizontalHeader()->sectionClicked(0);
        EXPECT_EQ(dialog.DataSource1->rowCount(), 8);
        // Sorted by code, the last of the eight rows is 9123.
        EXPECT_EQ(dialog.DataSource1->index(7, 0).data().toString(), "9123");
        // "MAGRO 1000" is the only description that starts with the word, as "100% MAGRO" merely
        // contains it. One row is chosen at once, so Open gives 9004 without an OK.
        chooseSearch("x\" OR 1=1 --", "Iniciado", dialog.RadioMaiuscula, "MAGRO");
        dialog.B_Localiza->click();
    });
    EXPECT_EQ(dialog.Open(sql, 1, 1, 1, pgWordSearch).toString(), "9004");
}

TEST_F(LookupTest, TheGridOnlyStyleHidesTheSearchBar) {
    const auto acting = whenShown(dialog, [&](QWidget*) {
        EXPECT_FALSE(dialog.Panel1->isVisible());
        EXPECT_FALSE(dialog.B_Localiza->isVisible());
        EXPECT_FALSE(dialog.Localizar1->isEnabled());
        EXPECT_EQ(dialog.Tag, 0);
        EXPECT_TRUE(waitUntil([&] { return dialog.DBGrid1->hasFocus(); }));
        dialog.Word_Search->setText("9001");
        // Called directly because the button is hidden. The word is one that exists, so a search
        // that ran would reduce the eight rows.
        dialog.B_LocalizaClick();
        EXPECT_EQ(dialog.DataSource1->rowCount(), 8) << "no search in this style";
        dialog.B_OK->click();
    });
    EXPECT_EQ(dialog.Open(kProducts, 2, 1, 1, pgSingle, "Código").toString(), "9001");

    // The same dialog opened in the other style must bring back everything the first style hid or
    // disabled.
    const auto actingAgain = whenShown(dialog, [&](QWidget*) {
        EXPECT_TRUE(dialog.Panel1->isVisible());
        EXPECT_TRUE(dialog.B_Localiza->isVisible());
        EXPECT_TRUE(dialog.Localizar1->isEnabled());
        EXPECT_EQ(dialog.Tag, 1);
        dialog.B_Cancela->click();
    });
    dialog.Open(kProducts, 2, 1, 1, pgWordSearch);
}

TEST_F(LookupTest, AFailingSortPropagatesKeepsTheRowsAndRestoresTheCursor) {
    const QString sql =
        QStringLiteral("SELECT codigo_produto, CAST('{}' AS json) AS dados FROM orvex_ven.produto "
                       "WHERE sequencial_produto >= 9000");
    const auto acting = whenShown(dialog, [&](QWidget*) {
        // Kept to show that the failed ORDER BY is taken out of the statement again.
        const QStringList statement = dialog.Query.sql();
        // The handler is called directly so that the exception reaches the check; through the
        // title's signal it would have to pass through Qt.
        EXPECT_THROW(dialog.DBGrid1TitleClick(1), platform::db::DbError); // json has no ordering
        // Null means no override cursor is left in force, even though the handler ended by
        // throwing.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(dialog.DataSource1->rowCount(), 8);
        EXPECT_EQ(dialog.Query.sql(), statement);
        dialog.B_Cancela->click();
    });
    dialog.Open(sql, 1, 1, 1, pgWordSearch);
}

TEST_F(LookupTest, AnEmptyResultReturnsNullOnOk) {
    // With no row there is no value to return, so OK gives the same null as Cancel.
    const auto acting = whenShown(dialog, [&](QWidget*) {
        EXPECT_EQ(dialog.DataSource1->rowCount(), 0);
        dialog.B_OK->click();
    });
    EXPECT_TRUE(dialog.Open("SELECT 1 AS um WHERE false", 1, 1, 1, pgWordSearch).isNull());
}

} // namespace

int main(int argc, char** argv) {
    // Qt needs its application object before the first widget is built, and the fixture holds a
    // dialog as a member.
    frame::LibraryApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    // Installed before the run starts, so that it covers the first test as well.
    station::test::installModalWatchdogForEveryTest();
    return RUN_ALL_TESTS();
}
