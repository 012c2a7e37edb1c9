#pragma once

#include "devices/peripheral_parameters.h"
#include "frame/form_bases.h"
#include "platform/db/query.h"

#include <QString>
#include <functional>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;

namespace login {

// The station's global reference: the station screen while the login shows it, else null.
extern QDialog* F_ImpressaoEtiquetas;

// The operator login of the label station: the operator confirms the database password and chooses the
// production line, its process and the printer port; then the login opens the station modally and stays
// alive under it. The station reads the chosen line (current row of Q_Linha), process (current row of
// Q_Processo), reversal rights (Q_DireitosUsuarioEstorno), origin, weight file, printer port (ComboBox1),
// production place and peripheral record from here.
class TF_ImpressaoEtiquetasLogin : public frame::TCF_Login {
    Q_OBJECT
public:
    // Makes the station screen, owned by the login. Set by whoever assembles the library.
    using StationFactory = std::function<QDialog*(QWidget* owner)>;
    static StationFactory createStation;

    explicit TF_ImpressaoEtiquetasLogin(QWidget* parent = nullptr);

    QComboBox* DBLookupComboBox2; // production line: key ID_LINHA_PRODUCAO, shown DESCRICAO
    QLabel* lblProcessos;
    QComboBox* cmbProcessos; // process of the line: key ID_PROCESSO, shown DESCRICAO_PROCESSO
    QGroupBox* GroupBox1;    // "Porta Impressora"
    QComboBox* ComboBox1;    // printer port; free text allowed
    QMenu* PopupMenu1;
    QAction* Ok1;     // "&Ok", Enter
    QAction* Cancel1; // "&Cancel", Esc

    platform::db::Query Q_Direitos;
    platform::db::Query Q_Linha;
    platform::db::Query Q_LinhaPadrao;
    platform::db::Query Q_Processo;
    platform::db::Query Q_DireitosUsuarioEstorno;

    devices::TParametrizacaoPeriferico parametroPeriferico;
    bool UsandoLocalProducao = false;
    int ID_Local_Producao = -1;
    quint8 conectou = 0;
    QString current_user;
    QString codigo_user;
    QString arquivo_balanca;
    QString v_origem;

    void FormShow() override;
    void B_OkClick() override;
    void DBLookupComboBox2CloseUp();
    void DBLookupComboBox2Exit();
    void Q_LinhaAfterScroll();
    void Q_DireitosUsuarioEstornoBeforeOpen();

    bool BuscaLocalProducao();
    bool UsaProducaoPorLocal();
    void ValidaLocalProducao();
    void ValidaLinhasUsuario();
    void ValidaOrdemAtiva();
    // Shows the process choice only on lines with production stages; also adjusts the station's
    // panels when the station exists (its line switch relies on that).
    void AjustaProcessos();

    // A field of the current line; null when there is no line.
    QVariant lineValue(const QString& coluna) const;
    // The chosen process (ID_PROCESSO of Q_Processo's current row); 0 when none.
    qlonglong currentProcess() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillLines();
    void selectLine(int row);
    void selectLineById(qlonglong idLinha);
    // Reopens Q_Processo for the current line. The operator's chosen process stays chosen while the line
    // is the one the processes were last opened for; a new line starts at its first process.
    void reopenProcesses();
    void fillProcesses();

    // The line Q_Processo was last opened for; 0 when the current line offers no processes.
    qlonglong processesLine_ = 0;
};

} // namespace login
