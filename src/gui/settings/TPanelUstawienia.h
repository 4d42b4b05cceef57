// The settings panel: four tabs of settings and the defaults button; transfers to and from TUstawienia.
#pragma once

#include "settings/svUstawienia.h"
#include "store/svServerConnection.h"

#include <QWidget>

#include <memory>

namespace Ui
{
class TPanelUstawienia;
}

class TPanelUstawienia : public QWidget
{
    Q_OBJECT
public:
    explicit TPanelUstawienia(TUstawienia& settings, QWidget* parent = nullptr);
    ~TPanelUstawienia() override;

    // The panel's share of SettingsToControls / ControlsToSettings (the caller loads and saves).
    void ToControls();
    void FromControls();
    void PatternChanged();
    void RestoreDefaults();
    // The store part: what the data folder's solvira.ini (or SOLVIRA_DB) names, as the next start
    // would open it; saving writes solvira.ini, checking tries the typed server.
    void ShowStoreChoice();
    void SaveStoreChoice();
    void CheckServerConnection();
    // Loads or removes the signature ("drukpict") or logo ("logopict") picture of the program folder.
    void LoadPicture(const QString& stem);
    void RemovePicture(const QString& stem);

signals:
    // The defaults were put into the panel; the numbering boxes of the printing panels show them too.
    void defaultsRestored();

private:
    // The controls that both the settings and the defaults button fill.
    void showResettable();
    struct TSlot;
    TSlot slot(int index) const;
    void showPicture(const QString& stem);
    void updateSignatureControls();
    void checkRegon();
    // Names the face list and the bold box of each font row after the row's caption.
    void nameFontSlots();
    void enableStoreControls();
    // The server the store controls describe (with the options the chosen connection had); false
    // with a refusal for a port that is no port.
    bool typedServer(TServerConnection* server, QString* error) const;
    std::unique_ptr<Ui::TPanelUstawienia> ui;
    TUstawienia& m_settings;
    // The last REGON the user chose to keep despite its check digit: not asked again.
    QString m_regonKept;
    // The chosen connection's other libpq options (sslmode, ...), kept when the fields are saved.
    TServerConnection m_chosenServer;
};

// The font slots' control names, in slot order (01..10), without their prefixes.
extern const char* const kFontSlotNames[10];
