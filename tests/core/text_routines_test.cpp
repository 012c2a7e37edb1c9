// The shared routines that need no database: text replacement, optional SQL blocks, the value after
// "=", hexadecimal UTF-16 text, the workstation name, and the library's date texts.

#include "core/shared_routines.h"
#include "core/texts.h"
#include "platform/db/query.h"

#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

using namespace core;
using platform::db::Query;

namespace {

// The search goes on behind each match, so matches do not overlap: in "aaa" the pair at index 0
// becomes "b", the scan resumes at index 2, and the single "a" left there is too short to match,
// which gives "ba".
TEST(SubstituiTexto, ReplacesLeftToRightWithoutRescanning) {
    const struct {
        const char* texto;
        const char* busca;
        const char* troca;
        const char* esperado;
    } casos[] = {
        {"aaa", "aa", "b", "ba"},
        {"ab", "a", "aa", "aab"},               // the replacement is not scanned again
        {"Aa aA", "a", "x", "Ax xA"},           // case-sensitive
        {"ORDER BY 1", "2", "3", "ORDER BY 1"}, // nothing found
        {"abc", "", "x", "abc"},                // an empty search changes nothing
        {"", "a", "b", ""},
        {"#PESO# kg #PESO#", "#PESO#", "12.345", "12.345 kg 12.345"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(core::SubstituiTexto(QString::fromUtf8(c.texto), QString::fromUtf8(c.busca),
                                       QString::fromUtf8(c.troca)),
                  QString::fromUtf8(c.esperado))
            << c.texto << " / " << c.busca;
}

// Dates the library writes and reads without a format of their own are day first, whatever the process's
// locale says, and what it writes it reads back.
TEST(DateTexts, DayFirstBothWaysWhateverTheLocale) {
    // A default-constructed QLocale copies the current default, which is put back at the end
    // because the whole process shares it. The checks in between are EXPECT, not ASSERT, so a
    // failed one still reaches that restore. United States English writes the month first, so text
    // that followed the locale would put the 3 before the 5.
    const QLocale kept;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Midnight is written as a date alone and other times with seconds; a typed but null QDateTime
    // gives empty text, as an untyped QVariant does.
    const struct {
        QVariant value;
        const char* text;
    } cases[] = {
        {QDate(2024, 3, 5), "05/03/2024"},
        {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "05/03/2024"},
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)), "31/12/2024 23:59:58"},
        {QDateTime(QDate(2024, 1, 2), QTime(6, 0, 0, 999)), "02/01/2024 06:00:00"},
        {QVariant(QMetaType::fromType<QDateTime>()), ""},
        {qlonglong(4711), "4711"},
        {QString("05/03/2024"), "05/03/2024"},
        {QVariant(), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::valueText(c.value), c.text) << c.value.typeName();
        if (c.value.typeId() == QMetaType::QDateTime && !c.value.isNull()) {
            const QDateTime written = c.value.toDateTime();
            // The text stops at seconds, so 06:00:00.999 is expected back as 06:00:00.000.
            EXPECT_EQ(core::dateTimeFromText(c.text), written.addMSecs(-written.time().msec())) << c.text;
        }
    }
    // Reading is more lenient than writing: outer blanks and missing seconds are accepted.
    EXPECT_EQ(core::dateTimeFromText(" 05/03/2024 07:30 "), QDateTime(QDate(2024, 3, 5), QTime(7, 30)));
    // These break the day/month/four-digit-year form or name no real day: 03/31/2024 would need a
    // month 31, and February has no 31st. The reader reports failure through an invalid QDateTime,
    // so callers have to test isValid().
    for (const char* unreadable : {"2024-03-05", "03/31/2024", "31/02/2024", "05/03/24", "", "hoje"})
        EXPECT_FALSE(core::dateTimeFromText(unreadable).isValid()) << unreadable;
    QLocale::setDefault(kept);
}

TEST(SubstituiTextoSQL, ChangesEachLineOnItsOwn) {
    Query q;
    q.add("SELECT * FROM orvex_pcp.lote_entrada");
    q.add("WHERE id_linha_producao = #LINHA# AND #LINHA# > 0 AND");
    // A placeholder split over two lines matches in neither of them, so both halves stay and the
    // number of lines does not change.
    q.add("#LIN");
    q.add("HA#");
    core::SubstituiTextoSQL(q, "#LINHA#", ":linha");
    EXPECT_EQ(q.sql(), QStringList({"SELECT * FROM orvex_pcp.lote_entrada",
                                    "WHERE id_linha_producao = :linha AND :linha > 0 AND", "#LIN", "HA#"}));
}

// The limit counts from behind the sign: the CHAVE row has 26 characters there and is cut after
// "L", the 22nd. Later equals signs belong to the value, as "a=b=c" shows.
TEST(ValorAposIgual, TakesAtMost22CharactersAfterTheFirstEqualsSign) {
    const struct {
        const char* texto;
        const char* esperado;
    } casos[] = {
        {"0123456789ABCDEFGHIJKLMNOP", "0123456789ABCDEFGHIJKL"}, // no "=": the first 22
        {"curto", "curto"},
        {"A=", ""},
        {"PORTA=COM3", "COM3"},
        {"a=b=c", "b=c"},
        {"CHAVE=0123456789ABCDEFGHIJKLMNOP", "0123456789ABCDEFGHIJKL"},
        {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(core::ValorAposIgual(c.texto), QString::fromUtf8(c.esperado)) << c.texto;
}

// Four digits make one UTF-16 unit, low byte first: "E700" is 0x00E7, "ç". "3DD800DE" gives the
// units 0xD83D and 0xDE00, together U+1F600. Text decoded before a bad pair is kept:
// "41004200G1004300" yields "AB", and the valid "4300" behind "G1" is not reached.
TEST(HexParaTexto, ReadsPairsAsUtf16LittleEndian) {
    const struct {
        const char* hexa;
        QString esperado;
    } casos[] = {
        {"4100", "A"},
        {"E700E3006F00", QString::fromUtf8("ção")},
        {"e700", QString::fromUtf8("ç")},
        {"3DD800DE", QString::fromUtf8("\xF0\x9F\x98\x80")}, // a surrogate pair stays one character
        {"41004", "A"},                                      // odd last digit ignored
        {"410042", "A"},                                     // odd last byte ignored
        {"", ""},
        {"4F006C00E1002100", QString::fromUtf8("Olá!")},
        {"ZZ00", ""}, // decoding stops at the first pair that is not hexadecimal
        {"41004200G1004300", "AB"},
        {"4100 4200", "A"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(core::HexParaTexto(c.hexa), c.esperado) << c.hexa;
}

// The station's three ORDER BY clauses, the first active.
QStringList ordens() {
    // In an active block each mark is a closed comment of its own, (I) before the text and (F)
    // after it; an inactive block is one comment between two (R) marks. Colons inside an inactive
    // block are doubled, so '12::00' stands for '12:00'. ORDEM3 opens on one line and closes on
    // the next.
    return {"SELECT /*PRG# 4902*/ t.id_tabela_pcp FROM orvex_pcp.tabela_pcp t",
            "WHERE t.id_linha_producao = :linha",
            "/*ORDEM1(I)*/ ORDER BY t.data_programacao /*ORDEM1(F)*/",
            "/*ORDEM2(R) ORDER BY t.numero_ordem, t.hora = '12::00' ORDEM2(R)*/",
            "/*ORDEM3(R) ORDER BY t.prioridade",
            "  , t.id_tabela_pcp ORDEM3(R)*/"};
}

TEST(AlternaBlocoSQL, LeavesExactlyTheChosenOrderActive) {
    Query q;
    q.sql() = ordens();
    // ORDEM2 and ORDEM3 are inactive already and must come through unchanged; doubling their
    // colons again would turn '12::00' into '12::::00'.
    core::AlternaBlocoSQL(q, {"ORDEM1", "ORDEM2", "ORDEM3"}, false);
    EXPECT_EQ(q.sql(),
              QStringList({ordens()[0], ordens()[1], "/*ORDEM1(R) ORDER BY t.data_programacao ORDEM1(R)*/",
                           "/*ORDEM2(R) ORDER BY t.numero_ordem, t.hora = '12::00' ORDEM2(R)*/",
                           "/*ORDEM3(R) ORDER BY t.prioridade", "  , t.id_tabela_pcp ORDEM3(R)*/"}));

    core::AlternaBlocoSQL(q, {"ORDEM2"}, true);
    EXPECT_EQ(q.sql()[3], "/*ORDEM2(I)*/ ORDER BY t.numero_ordem, t.hora = '12:00' /*ORDEM2(F)*/");
    EXPECT_EQ(q.sql().filter("(I)*/").size(), 1);
    // Blocks are rewritten in place, so a line keeps its index.
    EXPECT_EQ(q.sql().size(), ordens().size());

    // Back to the start: block 1 on, block 2 off.
    core::AlternaBlocoSQL(q, {"ORDEM2"}, false);
    core::AlternaBlocoSQL(q, {"ORDEM1"}, true);
    EXPECT_EQ(q.sql(), ordens());
}

TEST(AlternaBlocoSQL, ColonsAreParametersOnlyWhileTheBlockIsActive) {
    Query q;
    q.add("SELECT 1 FROM dual WHERE 1 = 1");
    q.add("/*LOTE(I)*/ AND id_lote = :lote /*LOTE(F)*/");
    // The SQL says ":lote", but paramNames() gives the name in upper case.
    EXPECT_EQ(q.paramNames(), QStringList({"LOTE"}));
    core::AlternaBlocoSQL(q, {"LOTE"}, false);
    // With its colon doubled, "::lote" does not count as a parameter, so the statement asks for no
    // value for a condition that is commented out.
    EXPECT_EQ(q.sql()[1], "/*LOTE(R) AND id_lote = ::lote LOTE(R)*/");
    EXPECT_TRUE(q.paramNames().isEmpty());
    core::AlternaBlocoSQL(q, {"LOTE"}, true);
    EXPECT_EQ(q.sql()[1], "/*LOTE(I)*/ AND id_lote = :lote /*LOTE(F)*/");
    EXPECT_EQ(q.paramNames(), QStringList({"LOTE"}));
}

TEST(AlternaBlocoSQL, SwitchesEveryBlockOfTheNameAndLeavesOthersAlone) {
    const struct {
        const char* caso;
        QStringList antes;
        QStringList blocos;
        bool ativo;
        QStringList depois;
    } casos[] = {
        {"already active", {"x /*A(I)*/ y /*A(F)*/"}, {"A"}, true, {"x /*A(I)*/ y /*A(F)*/"}},
        {"already inactive", {"x /*A(R) y A(R)*/"}, {"A"}, false, {"x /*A(R) y A(R)*/"}},
        {"no end mark", {"x /*A(R) y"}, {"A"}, true, {"x /*A(R) y"}},
        {"unknown name", {"x /*A(R) y A(R)*/"}, {"B"}, true, {"x /*A(R) y A(R)*/"}},
        {"two blocks of one name",
         {"/*A(R) a A(R)*/ b /*A(R) c A(R)*/"},
         {"A"},
         true,
         {"/*A(I)*/ a /*A(F)*/ b /*A(I)*/ c /*A(F)*/"}},
        {"a name that prefixes another",
         {"/*A(I)*/ a /*A(F)*/ /*AB(I)*/ b /*AB(F)*/"},
         {"A"},
         false,
         {"/*A(R) a A(R)*/ /*AB(I)*/ b /*AB(F)*/"}},
        {"empty block", {"/*A(R)A(R)*/"}, {"A"}, true, {"/*A(I)*//*A(F)*/"}},
        {"empty statement", {}, {"A"}, true, {}},
    };
    for (const auto& c : casos) {
        Query q;
        q.sql() = c.antes;
        core::AlternaBlocoSQL(q, c.blocos, c.ativo);
        EXPECT_EQ(q.sql(), c.depois) << c.caso;
    }
}

// Sets ClientName (or removes it) for one test and puts it back afterwards.
class ClientNameTest : public testing::Test {
protected:
    void SetUp() override {
        // qgetenv returns an empty array for an unset variable as well as for an empty one, so
        // presence is asked first.
        if (qEnvironmentVariableIsSet("ClientName"))
            saved_ = qgetenv("ClientName");
    }
    // GoogleTest runs this even after a failed ASSERT in the test body, so the changed environment
    // does not reach later tests.
    void TearDown() override {
        if (saved_)
            qputenv("ClientName", *saved_);
        else
            qunsetenv("ClientName");
    }

    static QString computador() {
        char host[256] = {};
        // Passing one byte less than the zeroed buffer holds keeps a terminator even when the host
        // name is cut.
        gethostname(host, sizeof host - 1);
        return QString::fromLocal8Bit(host).left(15).toUpper();
    }

    // No value means the variable was absent, which TearDown restores by removing it instead of
    // setting it empty.
    std::optional<QByteArray> saved_;
};

// A usable name has at least four characters once trimmed: "abc" falls back and "abcd" is taken.
// It is returned in upper case, accented letters included.
TEST_F(ClientNameTest, UsesAUsableClientNameElseTheComputerName) {
    const QString host = computador();
    // With an empty host name the fallback rows would accept an empty result, so the test stops
    // here.
    ASSERT_FALSE(host.isEmpty());
    const struct {
        std::optional<QByteArray> cliente;
        QString esperado;
    } casos[] = {
        {std::nullopt, host},
        {"", host},
        {"     ", host},
        {"Console", host},
        {"MS Sans Serif", host},
        {"ab", host},
        {"abc", host},
        {"  abc  ", host}, // 3 characters once trimmed
        {"caixa?1", host},
        {"caixa\xFF", host},
        {"caixa\xC3\xBF", host}, // U+00FF in UTF-8
        {"estac01", "ESTAC01"},
        {"abcd", "ABCD"},
        {"console", "CONSOLE"}, // the comparison is case-sensitive
        {"balança-2", QString::fromUtf8("BALANÇA-2")},
    };
    for (const auto& c : casos) {
        // Each row sets or removes the variable, so the previous row's value does not carry over.
        // NomeEstacao has to read it on each call; a remembered first answer would fail the rows
        // that expect the client name.
        if (c.cliente)
            qputenv("ClientName", *c.cliente);
        else
            qunsetenv("ClientName");
        EXPECT_EQ(core::NomeEstacao(), c.esperado) << (c.cliente ? c.cliente->constData() : "(unset)");
    }
}

} // namespace
