// The peripheral record loaded from the demonstration plant: the default and chosen scale items, item
// settings over the workstation's, a workstation without items, and the parity and flow texts.

#include "devices/peripheral_parameters.h"
#include "pg_test.h"
#include "platform/db/database.h"

#include <gtest/gtest.h>

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to live in the namespace of
// QString. The macros open Qt's namespace when Qt is built with one. With it a failed comparison
// shows the text itself.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& value, std::ostream* os) {
    *os << '"' << value.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

using namespace devices;
using station::test::demoUsers;
using station::test::ScratchDatabase;

class PeripheralParameters : public testing::Test {
protected:
    void SetUp() override {
        const auto user = demoUsers().front();
        // The records are loaded with this user's rights, while the tests change rows through
        // adminExec().
        database.open(
            station::test::PrivateCluster::instance().userConnInfo(scratch.name(), user.name, user.password));
    }

    // The statement runs on an admin connection and not on the one in database, so it must be
    // committed by the time this returns for the loader to see the change. Tests call it before
    // they load the record. Values go in as parameters, which also allows nulls.
    void adminExec(const std::string& sql, const std::vector<station::test::Param>& params = {}) {
        scratch.connectAsAdmin().exec(sql, params);
    }

    // The database object is declared second and so destroyed first, before the scratch it is
    // connected to.
    ScratchDatabase scratch;
    platform::db::Database database{QStringLiteral("Data_Base")};
};

TEST_F(PeripheralParameters, ItemZeroLoadsTheDefaultScaleOverTheWorkstation) {
    const TParametrizacaoPeriferico p = CarregaParametrosPerifericoPadrao(1, "ESTACAO-DEMO");
    EXPECT_TRUE(p.Parametrizado);
    // Item 11, the default scale: its own settings where it has them, the workstation's elsewhere.
    EXPECT_EQ(p.id_parametro_balanca_item.toDouble(), 11.0);
    EXPECT_EQ(p.id_parametro_balanca_item.typeId(), QMetaType::Double);
    EXPECT_EQ(p.id_parametro_balanca.toDouble(), 1.0);
    EXPECT_EQ(p.Balanca, "GENERICA");
    EXPECT_EQ(p.TipoRotinaBalanca, "G");
    EXPECT_EQ(p.PortaComunicacao, "COM1");
    EXPECT_EQ(p.balancaComunicacao, "S");
    EXPECT_EQ(p.CaracterEstab, "E");
    EXPECT_EQ(p.CaracterOsc, "I");
    EXPECT_EQ(p.CaracterInicio, 2);
    EXPECT_EQ(p.CaracterFim, 3);
    EXPECT_EQ(p.PosicoesInicioEstab, 2);
    EXPECT_EQ(p.PosicoesInicioPeso, 3);
    EXPECT_EQ(p.TamanhoString, 7);
    EXPECT_EQ(p.NumeroDecimais, 3);
    EXPECT_EQ(p.QuantidadeVerificacaoPeso, 3);
    EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 1);
    EXPECT_EQ(p.MascaraStringPeso, "###0.000");
    EXPECT_EQ(p.BitsSegundos, 9600);
    EXPECT_EQ(p.BitsDados, 8);
    EXPECT_EQ(p.BitsParada, 1.0);
    EXPECT_EQ(p.Paridade, ppNenhum);
    EXPECT_EQ(p.ControleFluxo, cfNenhum);
    EXPECT_EQ(p.TamanhoBuffer, 0);
    // Workstation columns.
    EXPECT_EQ(p.PortaComunicacaoLeitor, "COM7");
    EXPECT_EQ(p.TipoLeitor, "L");
    EXPECT_EQ(p.StringInicioLeitor, "");
    // The expected text is two characters, a carriage return and a line feed, not the escape
    // written out with backslashes.
    EXPECT_EQ(p.StringFimLeitor, "\r\n");
    EXPECT_EQ(p.BitsSegundosLeitor, 9600);
    EXPECT_EQ(p.trocarProdBalancaZerada, 1);
    EXPECT_EQ(p.portaImpressora1, "127.0.0.1:9100");
    EXPECT_EQ(p.portaImpressora2, "LPT1");
    EXPECT_EQ(p.TerminalSemPortaSerial, 0);
}

TEST_F(PeripheralParameters, AChosenItemLoadsThatScale) {
    // Each row differs from the default item 11 in at least one checked setting. Item 16 is the
    // one with another speed, 4800, which shows that the speed follows the chosen item.
    const struct {
        int item;
        const char* modelo;
        const char* rotina;
        const char* comunicacao;
        const char* porta;
        qint32 bitsSegundos;
    } cases[] = {
        {.item = 12,
         .modelo = "GENERICA",
         .rotina = "G",
         .comunicacao = "I",
         .porta = "COM1",
         .bitsSegundos = 9600}, // TCP: no port of its own, the workstation's applies
        {.item = 13,
         .modelo = "TOLEDO",
         .rotina = "M",
         .comunicacao = "S",
         .porta = "COM2",
         .bitsSegundos = 9600},
        {.item = 16,
         .modelo = "DIGITRON",
         .rotina = "M",
         .comunicacao = "S",
         .porta = "COM5",
         .bitsSegundos = 4800},
        {.item = 17,
         .modelo = "PRIX 4 UNO",
         .rotina = "G",
         .comunicacao = "S",
         .porta = "COM6",
         .bitsSegundos = 9600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const TParametrizacaoPeriferico p = CarregaParametrosPeriferico(1, "ESTACAO-DEMO", c.item);
        EXPECT_TRUE(p.Parametrizado);
        EXPECT_EQ(p.id_parametro_balanca_item.toDouble(), double(c.item));
        EXPECT_EQ(p.Balanca, c.modelo);
        EXPECT_EQ(p.TipoRotinaBalanca, c.rotina);
        EXPECT_EQ(p.balancaComunicacao, c.comunicacao);
        EXPECT_EQ(p.PortaComunicacao, c.porta);
        EXPECT_EQ(p.BitsSegundos, c.bitsSegundos);
    }

    // The item that talks over TCP carries an address and a port number of its own. Its text
    // positions, 1 and 2, are each one lower than those of item 11, so they cannot have come from
    // the default scale.
    const TParametrizacaoPeriferico tcp = CarregaParametrosPeriferico(1, "ESTACAO-DEMO", 12);
    EXPECT_EQ(tcp.balancaIP, "127.0.0.1");
    EXPECT_EQ(tcp.balancaIpPorta, 4001);
    EXPECT_EQ(tcp.TamanhoBuffer, 9);
    EXPECT_EQ(tcp.PosicoesInicioEstab, 1);
    EXPECT_EQ(tcp.PosicoesInicioPeso, 2);

    const TParametrizacaoPeriferico prix = CarregaParametrosPeriferico(1, "ESTACAO-DEMO", 17);
    EXPECT_EQ(prix.protocoloBalancaPrix, 1);
    EXPECT_EQ(prix.protocoloCapturaPeso, 1);
    EXPECT_EQ(prix.ComandoLeituraPrix, 5);

    // The other company's row of the same workstation.
    const TParametrizacaoPeriferico filial = CarregaParametrosPerifericoPadrao(2, "ESTACAO-DEMO");
    // Both companies have a row for the same workstation name, so the company number must take
    // part in the lookup: company 1 gets row 1 with item 11, company 2 gets row 2 with item 21.
    EXPECT_EQ(filial.id_parametro_balanca_item.toDouble(), 21.0);
    EXPECT_EQ(filial.id_parametro_balanca.toDouble(), 2.0);
    // An item of another company's workstation row is not this one's.
    EXPECT_FALSE(CarregaParametrosPeriferico(2, "ESTACAO-DEMO", 11).Parametrizado);
}

TEST_F(PeripheralParameters, AWorkstationWithoutItemsStillLoads) {
    // The model is stored in lower case and expected in capitals below. As this workstation has no
    // item, the name can only come from its own row.
    adminExec("UPDATE orvex_pcp.parametro_balanca SET balanca = 'modelo antigo' WHERE estacao = 'ESTACAO-2'");
    const TParametrizacaoPeriferico p = CarregaParametrosPerifericoPadrao(1, "ESTACAO-2");
    EXPECT_TRUE(p.Parametrizado);
    EXPECT_EQ(p.TipoRotinaBalanca, "G");
    EXPECT_EQ(p.Balanca, "MODELO ANTIGO");
    EXPECT_EQ(p.TerminalSemPortaSerial, 1);
    EXPECT_EQ(p.id_parametro_balanca.toDouble(), 3.0);
    // Parametrizado is true although the item id is 0, so the flag tells that a workstation row
    // was loaded, not that a scale item was. Code that needs an item has to look at the id.
    EXPECT_EQ(p.id_parametro_balanca_item.toDouble(), 0.0);
    // Settings that only an item could supply come back as empty texts and zeros, so callers need
    // no separate check for null.
    EXPECT_EQ(p.balancaComunicacao, "");
    EXPECT_EQ(p.balancaIP, "");
    EXPECT_EQ(p.balancaIpPorta, 0);
    EXPECT_EQ(p.PortaComunicacao, "");
    EXPECT_EQ(p.TamanhoBuffer, 0);
    EXPECT_EQ(p.detectar_porta_serial, 0);
    EXPECT_EQ(p.portaImpressora1, "127.0.0.1:9100");
}

TEST_F(PeripheralParameters, NoRowLeavesTheInitialValues) {
    // The name is bound, never spliced: a quote is just part of a name no workstation has.
    for (const QString& estacao :
         {QStringLiteral("ESTACAO-NOVA"), QStringLiteral("ESTACAO-DEMO' OR '1'='1")}) {
        SCOPED_TRACE(estacao.toStdString());
        const TParametrizacaoPeriferico p = CarregaParametrosPerifericoPadrao(1, estacao);
        EXPECT_FALSE(p.Parametrizado);
        EXPECT_FALSE(p.ArmazenaBuffer);
        // The two stabilisation flags start at 1, unlike the other numbers here, so a workstation
        // without a row still has stabilisation switched on.
        EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 1);
        EXPECT_EQ(p.UtilizaEstabilizacaoBalancao, 1);
        EXPECT_EQ(p.PortaComunicacao, "");
        EXPECT_EQ(p.BitsSegundos, 0);
        EXPECT_EQ(p.Paridade, ppNenhum);
        EXPECT_EQ(p.ControleFluxo, cfNenhum);
        // QVariant compares numbers by value whatever their type, so this alone would also accept
        // 0.0. The type check on the next line is what tells the untouched integer from a loaded
        // double.
        EXPECT_EQ(p.id_parametro_balanca_item, QVariant(0));
        EXPECT_EQ(p.id_parametro_balanca.typeId(), QMetaType::Int);
    }
    // A workstation whose items are all non-default has no default item to load.
    adminExec("UPDATE orvex_pcp.parametro_balanca_item SET padrao = 0 WHERE id_parametro_balanca = 1");
    // This is a different case from a workstation with no items at all, which does load. Here
    // items exist but none is the default, and the result is no record.
    EXPECT_FALSE(CarregaParametrosPerifericoPadrao(1, "ESTACAO-DEMO").Parametrizado);
}

TEST_F(PeripheralParameters, ParityAndFlowTexts) {
    // The expected values are those for a text used directly, as the reader's columns are. Upper
    // and lower case are alike, also for the accented Í. The two kinds of text differ when
    // unknown: parity becomes ppEspaco, flow control becomes cfNenhum.
    const struct {
        const char* paridade; // nullptr: null
        TParidadePeriferico esperada;
        const char* fluxo;
        TControleFluxo fluxoEsperado;
    } cases[] = {
        {.paridade = "NENHUM", .esperada = ppNenhum, .fluxo = "NENHUM", .fluxoEsperado = cfNenhum},
        {.paridade = "par", .esperada = ppPar, .fluxo = "hardware", .fluxoEsperado = cfHardware},
        {.paridade = "ímpar", .esperada = ppImpar, .fluxo = "Software", .fluxoEsperado = cfSoftware},
        {.paridade = "ÍMPAR", .esperada = ppImpar, .fluxo = "SOFTWARE", .fluxoEsperado = cfSoftware},
        {.paridade = "IMPAR",
         .esperada = ppEspaco,
         .fluxo = "XON",
         .fluxoEsperado = cfNenhum}, // without the accent: space parity; unknown flow: none
        {.paridade = "Marca", .esperada = ppMarca, .fluxo = "", .fluxoEsperado = cfNenhum},
        {.paridade = "ESPAÇO", .esperada = ppEspaco, .fluxo = nullptr, .fluxoEsperado = cfNenhum},
        {.paridade = nullptr, .esperada = ppEspaco, .fluxo = nullptr, .fluxoEsperado = cfNenhum},
        {.paridade = "", .esperada = ppEspaco, .fluxo = "nenhum", .fluxoEsperado = cfNenhum},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paridade ? c.paridade : "null");
        // A null pointer becomes a null parameter, since building a std::string from one is
        // undefined. Null and empty must stay distinct: an empty item text counts as a setting, a
        // null one does not.
        const auto text = [](const char* t) {
            return t ? station::test::Param(std::string(t)) : station::test::Param();
        };
        // The item's own texts (over the workstation's), and the reader's from the workstation row.
        adminExec("UPDATE orvex_pcp.parametro_balanca_item SET paridade = $1, controle_fluxo = $2 "
                  "WHERE id_parametro_balanca_item = 13",
                  {text(c.paridade), text(c.fluxo)});
        // The workstation's own texts are fixed at PAR and HARDWARE because neither matches the
        // result for an unknown text. A fallback to the workstation can thus be told from a text
        // that was not recognised.
        adminExec("UPDATE orvex_pcp.parametro_balanca SET paridade_leitor = $1, controle_fluxo_leitor = $2, "
                  "paridade_leitor_ph = $1, equip_clas_controle_fluxo = $2, paridade = 'PAR', "
                  "controle_fluxo = 'HARDWARE' WHERE id_parametro_balanca = 1",
                  {text(c.paridade), text(c.fluxo)});
        // Every column checked below is written again in each round, so no case depends on the one
        // before it.
        const TParametrizacaoPeriferico p = CarregaParametrosPeriferico(1, "ESTACAO-DEMO", 13);
        // A null item text falls back to the workstation's.
        EXPECT_EQ(p.Paridade, c.paridade ? c.esperada : ppPar);
        // With ESPAÇO and a null flow text, for example, the item gets the workstation's
        // cfHardware, while the reader's column, which has nothing to fall back on, gives
        // cfNenhum.
        EXPECT_EQ(p.ControleFluxo, c.fluxo ? c.fluxoEsperado : cfHardware);
        EXPECT_EQ(p.ParidadeLeitor, c.esperada);
        EXPECT_EQ(p.ControleFluxoLeitor, c.fluxoEsperado);
        EXPECT_EQ(p.ParidadeLeitorPH, c.esperada);
        EXPECT_EQ(p.EquipClasControleFluxo, c.fluxoEsperado);
    }
}

TEST_F(PeripheralParameters, CharactersAndWholeNumbers) {
    // Of a longer text only the first character counts, so ESTAVEL gives E. An empty text has no
    // first character and must come out empty. The 1.5 stop bits show that the value is not cut to
    // a whole number.
    adminExec("UPDATE orvex_pcp.parametro_balanca_item SET caracter_estab = 'ESTAVEL', caracter_zerada = '', "
              "bits_parada = 1.5, variacao_verificacao_peso = 2.0 WHERE id_parametro_balanca_item = 13");
    // The port names are written in small letters to show that each of the four is turned into
    // capitals. The columns set to 1 are numbers in the table and flags in the record.
    adminExec(
        "UPDATE orvex_pcp.parametro_balanca SET equip_clas_bits_parada = 2, porta_leitor = 'com8', "
        "porta_leitor_2 = 'com9', porta_leitor_ph = 'com10', equip_clas_porta = 'com11', "
        "equip_clas_inicio_toucinho = 12, equip_clas_tamanho_pcm = 4, armazena_buffer = 1, "
        "usa_spool_impressao_etiqueta = 1, equip_clas_confirmacao_auto = 1 WHERE id_parametro_balanca = 1");
    const TParametrizacaoPeriferico p = CarregaParametrosPeriferico(1, "ESTACAO-DEMO", 13);
    EXPECT_EQ(p.CaracterEstab, "E");
    EXPECT_EQ(p.CaracterOsc, "");
    // 1.5 and 2.0 have exact binary forms, so plain equality is enough here and no tolerance is
    // needed.
    EXPECT_EQ(p.BitsParada, 1.5);
    EXPECT_EQ(p.VariacaoVerificacaoPeso, 2.0);
    EXPECT_EQ(p.EquipClasBitsParada, 2.0);
    EXPECT_EQ(p.PortaComunicacaoLeitor, "COM8");
    EXPECT_EQ(p.PortaComunicacaoLeitor2, "COM9");
    EXPECT_EQ(p.PortaComunicacaoLeitorPH, "COM10");
    EXPECT_EQ(p.EquipClasPortaComunicacao, "COM11");
    EXPECT_EQ(p.PosicaoInicialToucinho, 12);
    EXPECT_EQ(p.TamanhoCarneMagra, 4);
    EXPECT_TRUE(p.ArmazenaBuffer);
    EXPECT_TRUE(p.UsaSpoolImpressaoEtiqueta);
    EXPECT_TRUE(p.EquipClasConfirmacaoAuto);
}

TEST(SomenteDigitos, KeepsTheDigitsInOrder) {
    // The result is a text and not a number, so the leading zero stays: letters, signs and spaces
    // drop out and 0, 1, 2, 3, 4, 5 remain in order.
    EXPECT_EQ(SomenteDigitos("0A1.2,3 4-5"), "012345");
    EXPECT_EQ(SomenteDigitos(QStringLiteral("١٢x")), ""); // other scripts' digits are not "0" to "9"
    EXPECT_EQ(SomenteDigitos(""), "");
}

} // namespace
