// The main window: option bar, menus, the five panels, banner, status bar with the print progress.
#pragma once

#include "settings/svUstawienia.h"
#include "base/Startup.h"
#include "store/svDBPacjent.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QLabel;
class QTimer;
class TFormSplash;
class TPrintProgressPanel;
class TPanelPule;
class TPanelWystawienie;
class TPanelUstawienia;
class TPanelWydrukSeryjny;
class TSVPreview;
namespace Ui
{
class TFormMain;
}

class TFormMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFormMain(const TCommandLine& commandLine = {}, QWidget* parent = nullptr);
    ~TFormMain() override;

    // The one settings object of the running program.
    TUstawienia& Settings() { return m_settings; }
    // The patient the issue panel works with; empty until one is taken from the register.
    TPacjent& CurrentPatient() { return m_patient; }
    TSVPreview* SerialPreview() const { return m_serialPreview; }
    TSVPreview* IssuePreview() const { return m_issuePreview; }

    void ShowStartPage();
    void ShowPoolPanel();
    void ShowIssuePanel();
    // Switches to serial printing. poolId is the pool to choose there, or -1 for the panel's own
    // choice; it is kept for the panel (SerialPanelPool) and handed on with serialPanelShown.
    void ShowSerialPanel(qint64 poolId = -1);
    qint64 SerialPanelPool() const { return m_serialPool; }
    TPanelPule* PoolPanel() const { return m_poolPanel; }
    TPanelWystawienie* IssuePanel() const { return m_issuePanel; }
    TPanelWydrukSeryjny* SerialPanel() const { return m_serialPanel; }
    void ShowSettingsPanel();
    void ShowContextHelp();
    void SetPrintProgress(int done, int total);
    int ContextHelpTopic() const;

    void SettingsToControls();
    void ControlsToSettings();

    // The last step of the start-up; the issue panel sets it to start its new prescription.
    std::function<void(TFormMain&)> newPrescription;

    // Runs the start-up steps that need the window (lists, previews, settings with the wizard).
    bool FormCreate(QString* error = nullptr);
    void FormShow();

    TFormSplash* Splash() const;
    // How long the splash stays when not clicked away (ms); tests shorten it.
    static int SplashTime();
    static void SetSplashTime(int ms);
    QString BannerFile() const;
    void ReloadBanner();

signals:
    // The serial printing panel was shown for this pool (-1: none given); the panel chooses it.
    void serialPanelShown(qint64 poolId);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Panel { Start, Pools, Issue, Serial, Settings };
    void growForPanel();
    void buildActions();
    void connectStartPage();
    void fillConstantLists();
    void createPreviews();
    void placePreview(QWidget* box);
    void switchTo(Panel panel);
    void numberingToControls();
    void numberingFromControls();
    void previewsFromSettings();
    // The steps of the transfers and of closing for the controls of later panels: each panel extends its own.
    void poolControlsToSettings();
    void issueControlsToSettings();
    void serialControlsToSettings();
    void poolSettingsToControls();
    void issueSettingsToControls();
    void serialSettingsToControls();
    void emptyPanelLists();

    std::unique_ptr<Ui::TFormMain> ui;
    TUstawienia m_settings;
    TPacjent m_patient;
    TCommandLine m_commandLine;
    Panel m_panel = Panel::Start;
    bool m_shown = false;
    QPointer<TFormSplash> m_splash;
    TPrintProgressPanel* m_progress = nullptr;
    QLabel* m_hint = nullptr;
    TPanelUstawienia* m_settingsPanel = nullptr;
    TPanelPule* m_poolPanel = nullptr;
    TPanelWystawienie* m_issuePanel = nullptr;
    TPanelWydrukSeryjny* m_serialPanel = nullptr;
    qint64 m_serialPool = -1;
    TSVPreview* m_serialPreview = nullptr;
    TSVPreview* m_issuePreview = nullptr;
    QTimer* m_bannerTimer = nullptr;
};
