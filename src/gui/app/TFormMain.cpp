#include "gui/app/TFormMain.h"

#include "gui/tools/TFormControlSum.h"
#include "gui/widgets/TSVPreview.h"
#include "gui/settings/TFormUstawieniaWizard.h"
#include "gui/settings/TPanelUstawienia.h"
#include "gui/widgets/Ask.h"
#include "base/svGlobals.h"
#include "gui/app/TFormAbout.h"
#include "gui/widgets/WindowFit.h"
#include "gui/widgets/svHelp.h"
#include "gui/widgets/svShellWidgets.h"
#include "gui/registers/TFormListaLekow.h"
#include "gui/registers/TFormListaPacj.h"
#include "gui/pools/TPanelPule.h"
#include "gui/serial/TPanelWydrukSeryjny.h"
#include "gui/issue/TPanelWystawienie.h"
#include "gui/history/TFormWydaneRecepty.h"
#include "ui_TFormMain.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImageReader>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace
{
void openUrl(const char* url)
{
    OpenShellUrl(QUrl(QString::fromLatin1(url)));
}

// The window's size on a screen with room for it, and the free height below which the banner
// gives its place to the panels (a laptop screen at 150% has about 500 points).
constexpr QSize kWindowSize(698, 598);
constexpr int kBannerRoom = 640;

// How long the splash stays (ms) when nobody clicks it away.
int& splashTime()
{
    static int ms = 4000;
    return ms;
}
} // namespace

TFormMain::TFormMain(const TCommandLine& commandLine, QWidget* parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::TFormMain>())
    , m_commandLine(commandLine)
{
    ui->setupUi(this);
    setWindowTitle(kProductWord);
    // Centred on the screen; the first-run wizard, shown before the window, centres over this place.
    // On a short screen the banner goes and the window takes the least its controls need.
    if (const QScreen* screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        ui->ImageBanner->setVisible(room.height() >= kBannerRoom);
        if (room.width() < kWindowSize.width() || room.height() < kWindowSize.height())
            setMinimumSize(0, 0);
        resize(kWindowSize.boundedTo(room.size()));
        move(room.center() - QPoint(width() / 2, height() / 2));
    } else {
        resize(kWindowSize);
    }
    buildActions();
    connectStartPage();
    m_settingsPanel = new TPanelUstawienia(m_settings, ui->PUstawienia);
    ui->PUstawienia->layout()->addWidget(m_settingsPanel);
    connect(m_settingsPanel, &TPanelUstawienia::defaultsRestored, this, &TFormMain::numberingToControls);
    m_poolPanel = new TPanelPule(ui->PPulaNumerow);
    ui->PPulaNumerow->layout()->addWidget(m_poolPanel);
    connect(m_poolPanel, &TPanelPule::serialPrintRequested, this, [this](qint32 id) { ShowSerialPanel(id); });
    m_issuePanel = new TPanelWystawienie(m_settings, m_patient, ui->PWystawienie);
    ui->PWystawienie->layout()->addWidget(m_issuePanel);
    m_issuePanel->printProgress = [this](int done, int total) { SetPrintProgress(done, total); };
    newPrescription = [](TFormMain& window) { window.m_issuePanel->NewPrescription(); };
    m_serialPanel = new TPanelWydrukSeryjny(m_settings, ui->PWydrukSeryjny);
    ui->PWydrukSeryjny->layout()->addWidget(m_serialPanel);
    m_serialPanel->progress = [this](int done, int total) { SetPrintProgress(done, total); };
    if (ui->ImageBanner->isHidden())
        Tighten(ui->centralWidget);
    // The panels were drawn for a smaller toolkit font: the window grows, within the screen, when a
    // panel or one of its tabs would otherwise hide controls behind scroll bars.
    for (QTabWidget* tabs : ui->Panels->findChildren<QTabWidget*>())
        connect(tabs, &QTabWidget::currentChanged, this, &TFormMain::growForPanel, Qt::QueuedConnection);

    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("HintPanel"));
    m_hint->setMinimumWidth(200);
    ui->ToolBar->addWidget(m_hint, 1);
    m_progress = new TPrintProgressPanel(this);
    ui->ToolBar->addPermanentWidget(m_progress);
    // The first panel shows the hint of the control under the mouse, and what is said in the status bar.
    new THintTracker(this, m_hint);
    connect(ui->ToolBar, &QStatusBar::messageChanged, this, [this](const QString& text) {
        // Cleared at once, so the panels stay in sight; the clearing itself leaves the text.
        if (!text.isEmpty()) {
            m_hint->setText(text);
            ui->ToolBar->clearMessage();
        }
    });

    ui->ImageBanner->setPixmap(SolviraArtwork(QStringLiteral("banner"), QSize(550, 95), devicePixelRatioF()));
    connect(ui->ImageBanner, &TLinkLabel::clicked, this, [] { openUrl(kWebMaker); });
    m_bannerTimer = new QTimer(this);
    m_bannerTimer->setObjectName(QStringLiteral("TimerBanner"));
    m_bannerTimer->setInterval(4000);
    connect(m_bannerTimer, &QTimer::timeout, this, &TFormMain::ReloadBanner);
    m_bannerTimer->start();
    ui->Panels->setCurrentWidget(ui->PAbout);
}

TFormMain::~TFormMain() = default;

void TFormMain::buildActions()
{
    struct TDef
    {
        const char* name;
        const char* caption;
        const char* icon;
        QToolButton* button;
    };
    const TDef defs[] = {
        {"APulaNumerow", "&Pula numerów", "pule", ui->LOB1},
        {"AWystawienieRecepty", "Wystawienie &recepty", "recepta", ui->LOB2},
        {"AWydrukSeryjny", "&Wydruk seryjny", "seria", ui->LOB3},
        {"AUstawienia", "&Ustawienia", "ustawienia", ui->LOB4},
        {"APomocCtx", "Pomoc", "pomoc", ui->LOB5},
        {"AZamknij", "&Zamknij", "zamknij", ui->LOB6},
    };
    auto* group = new QActionGroup(this);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    QList<QAction*> actions;
    for (const TDef& def : defs) {
        QIcon icon;
        // Drawn at two sizes so the buttons stay sharp on a scaled screen.
        for (const int side : {32, 64})
            icon.addPixmap(SolviraArtwork(QString::fromLatin1(def.icon), QSize(side, side)));
        auto* action = new QAction(icon, QString::fromUtf8(def.caption), this);
        action->setObjectName(QString::fromLatin1(def.name));
        const QString hint = QString::fromUtf8(def.caption).remove(QLatin1Char('&'));
        action->setToolTip(hint);
        action->setStatusTip(hint);
        def.button->setDefaultAction(action);
        def.button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        actions << action;
    }
    // F1 asks for help on what is shown; the menu's manual opens at its contents.
    actions[4]->setShortcut(QKeySequence::HelpContents);
    for (int i = 0; i < 4; ++i) {
        actions[i]->setCheckable(true);
        group->addAction(actions[i]);
        // A screen reader's toggle ticks the button (and its action) without triggering the
        // action. Once the events of the change are through, a tick that disagrees with the panel
        // shown is acted on as a click would be; after a click or a switch they agree already.
        // Ticking one button unticks the others: only the ticked one, or the panel's own button
        // unticked with none ticked, counts.
        const Panel panel = Panel(i + 1);
        connect(defs[i].button, &QToolButton::toggled, this, [this, group, action = actions[i], panel](bool on) {
            QMetaObject::invokeMethod(this, [this, group, action, panel, on] {
                const bool shown = m_panel == panel;
                if (on ? action->isChecked() && !shown : !group->checkedAction() && shown)
                    action->trigger();
            }, Qt::QueuedConnection);
        });
    }
    connect(actions[0], &QAction::triggered, this, &TFormMain::ShowPoolPanel);
    connect(actions[1], &QAction::triggered, this, &TFormMain::ShowIssuePanel);
    connect(actions[2], &QAction::triggered, this, [this] { ShowSerialPanel(-1); });
    connect(actions[3], &QAction::triggered, this, &TFormMain::ShowSettingsPanel);
    connect(actions[4], &QAction::triggered, this, &TFormMain::ShowContextHelp);
    connect(actions[5], &QAction::triggered, this, &QWidget::close);

    QMenu* program = ui->MainMenu->addMenu(QStringLiteral("&Solvira"));
    program->setObjectName(QStringLiteral("MSolvira"));
    for (int i = 0; i < 4; ++i)
        program->addAction(actions[i]);
    program->addSeparator();
    // The registers can be kept without issuing a prescription: browsing and editing, no choosing.
    QAction* patients = program->addAction(QStringLiteral("Pa&cjenci..."));
    patients->setObjectName(QStringLiteral("MPacjenci"));
    connect(patients, &QAction::triggered, this, [this] {
        TFormListaPacj list(TPacjent(), TFormListaPacj::TMode::Browse, this);
        list.SetProviderBranch(m_settings.provider.swd_symbolkch);
        list.exec();
    });
    QAction* drugs = program->addAction(QStringLiteral("&Leki..."));
    drugs->setObjectName(QStringLiteral("MLeki"));
    connect(drugs, &QAction::triggered, this, [this] {
        TFormListaLekow list(TMedicine(), TFormListaLekow::TMode::Browse, this);
        list.exec();
    });
    QAction* checkDigit = program->addAction(QStringLiteral("Cyfra kontrolna"));
    checkDigit->setObjectName(QStringLiteral("MCyfraKontrolna"));
    connect(checkDigit, &QAction::triggered, this, [this] {
        TFormControlSum calculator(this);
        calculator.exec();
    });
    QAction* issued = program->addAction(QStringLiteral("Wy&dane recepty..."));
    issued->setObjectName(QStringLiteral("MWydaneRecepty"));
    connect(issued, &QAction::triggered, this, [this] {
        TFormWydaneRecepty history(m_settings.FormSettings(), this);
        history.repeat = [this](const TPrescription& p) {
            ShowIssuePanel();
            return m_issuePanel && m_issuePanel->RepeatPrescription(p);
        };
        history.exec();
    });
    program->addSeparator();
    program->addAction(actions[5]);

    QMenu* help = ui->MainMenu->addMenu(QStringLiteral("&Pomoc"));
    help->setObjectName(QStringLiteral("MPomoc"));
    auto* start = new QAction(QStringLiteral("Wyświetl &stronę startową"), this);
    start->setObjectName(QStringLiteral("AStronaPoczatkowa"));
    connect(start, &QAction::triggered, this, &TFormMain::ShowStartPage);
    help->addAction(start);
    auto* manual = new QAction(QStringLiteral("&Instrukcja obsługi"), this);
    manual->setObjectName(QStringLiteral("APomoc"));
    connect(manual, &QAction::triggered, this, [] { ShowHelpTopic(100); });
    help->addAction(manual);
    QMenu* web = help->addMenu(QStringLiteral("I&nternet"));
    web->addAction(QStringLiteral("Witryna &programu Solvira"), this, [] { openUrl(kWebProgram); });
    web->addAction(QStringLiteral("Witryna &naszej firmy"), this, [] { openUrl(kWebMaker); });
    web->addAction(QStringLiteral("Wyślij do nas &maila"), this, [] { openUrl(kMailMaker); });
    help->addSeparator();
    QAction* about = help->addAction(QStringLiteral("&O programie i autorach"));
    about->setObjectName(QStringLiteral("AOProgramie"));
    connect(about, &QAction::triggered, this, [this] {
        TFormAbout box(this);
        box.exec();
    });
}

void TFormMain::connectStartPage()
{
    TLinkLabel* links[] = {ui->LinkLabel1, ui->LinkLabel2, ui->LinkLabel3, ui->LinkLabel4, ui->LinkLabel5};
    QLabel* descriptions[] = {ui->L1, ui->L2, ui->L3, ui->L4, ui->L5};
    for (int i = 0; i < 5; ++i)
        connect(links[i], &TLinkLabel::hovered, descriptions[i], &QWidget::setVisible);
    connect(ui->LinkLabel1, &TLinkLabel::clicked, this, &TFormMain::ShowPoolPanel);
    connect(ui->LinkLabel2, &TLinkLabel::clicked, this, &TFormMain::ShowIssuePanel);
    connect(ui->LinkLabel3, &TLinkLabel::clicked, this, [this] { ShowSerialPanel(-1); });
    connect(ui->LinkLabel4, &TLinkLabel::clicked, this, &TFormMain::ShowSettingsPanel);
    connect(ui->LinkLabel5, &TLinkLabel::clicked, this, &TFormMain::ShowContextHelp);
    connect(ui->LinkLabel6, &TLinkLabel::clicked, this, [] { openUrl(kWebMaker); });
}

void TFormMain::fillConstantLists()
{
    auto* branches = m_settingsPanel->findChild<QComboBox*>(QStringLiteral("CBSwKasaCh"));
    branches->clear();
    branches->addItems(BranchList());
    m_issuePanel->FillConstantLists();
}

void TFormMain::createPreviews()
{
    struct TDef
    {
        QWidget* box;
        TSVPreview** preview;
        const char* name;
        const char* hint;
    };
    const TDef defs[] = {
        {m_serialPanel->PreviewBox(), &m_serialPreview, "PreviewSerial", "podgląd rozmieszczenia druków recept na arkuszu papieru"},
        {m_issuePanel->PreviewBox(), &m_issuePreview, "PreviewLeki", "podgląd rozmieszczenia druku recepty na arkuszu papieru"},
    };
    for (const TDef& def : defs) {
        auto* preview = new TSVPreview(def.box);
        preview->setObjectName(QString::fromLatin1(def.name));
        // The hint goes to the status bar only; the preview shows no tooltip.
        preview->setStatusTip(QString::fromUtf8(def.hint));
        preview->setAccessibleName(QString::fromUtf8(def.hint));
        // Painted again when its panel is first shown.
        preview->BeginUpdate();
        // An A4 sheet with a printer's usual margins stands until the panel chooses a printer and paper.
        preview->SetPaperRect({0, 0, 210, 297});
        preview->SetPrintableRect({4, 4, 206, 293});
        *def.preview = preview;
        placePreview(def.box);
        // The box gets its size from the layout later; the preview keeps its place in it.
        def.box->installEventFilter(this);
    }
    m_serialPanel->SetPreview(m_serialPreview);
    m_serialPreview->Sheet().SetAuto(true);
    m_serialPreview->Sheet().SetLiczbaRecept(-1); // as many as the sheet holds
    m_issuePreview->Sheet().SetLiczbaRecept(1);
    m_issuePanel->SetPreview(m_issuePreview);
}

void TFormMain::placePreview(QWidget* box)
{
    TSVPreview* preview = box == m_serialPanel->PreviewBox() ? m_serialPreview : m_issuePreview;
    if (preview)
        preview->SetPlacement(5, 15, box->height() - 20, box->width() - 10);
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && (watched == m_serialPanel->PreviewBox() || watched == m_issuePanel->PreviewBox()))
        placePreview(static_cast<QWidget*>(watched));
    return QMainWindow::eventFilter(watched, event);
}

bool TFormMain::FormCreate(QString* error)
{
    // The store was opened and brought up to date before the window was made (RunProgram).
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    QString markerError;
    // The data folder stands for the program folder: the marker and the discarded index files live there.
    if (!UpdateVersionMarker(QDir::currentPath(), &markerError))
        Ask::error(markerError);
    fillConstantLists();
    createPreviews();
    QString loadError;
    const bool loaded = m_settings.Load(
        [this](TFirstRunData& data) {
            TFormUstawieniaWizard wizard(this);
            wizard.SetData(data);
            wizard.exec();
            data = wizard.Data();
        },
        &loadError);
    if (!loaded) {
        if (error)
            *error = loadError;
        return false;
    }
    SettingsToControls();
    m_patient = TPacjent();
    if (newPrescription)
        newPrescription(*this);
    return true;
}

void TFormMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFormMain::FormShow()
{
    // The captions carry the program's title themselves. Qt appends the application's display
    // name to a caption whenever it is set, and only when the caption changes: it is emptied
    // before the first caption of the shown window.
    QApplication::setApplicationDisplayName(QString());
    ShowStartPage();
    setWindowTitle(ProgramTitle());
    if (m_commandLine.count == 0) {
        // The window itself holds the focus: the first Tab lands on the first option button and shows it.
        setFocus(Qt::OtherFocusReason);
        m_splash = new TFormSplash(this);
        m_splash->placeOnScreen();
        m_splash->show();
        // Not clicked away, it leaves by itself, so the start page is not covered for good.
        QTimer::singleShot(splashTime(), m_splash, &QWidget::close);
        return;
    }
    // Only the fields: the patient is still to be taken from the register.
    m_issuePanel->SetPatientTexts(m_commandLine.pesel, m_commandLine.hasFirstName() ? m_commandLine.firstName : QString(),
                                  m_commandLine.hasSurname() ? m_commandLine.surname : QString());
    if (m_commandLine.hasDoctor())
        m_settingsPanel->findChild<QLineEdit*>(QStringLiteral("EdIdLekarza"))->setText(m_commandLine.doctor);
    ShowIssuePanel();
}

TFormSplash* TFormMain::Splash() const
{
    return m_splash.data();
}

int TFormMain::SplashTime()
{
    return splashTime();
}

void TFormMain::SetSplashTime(int ms)
{
    splashTime() = ms;
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    // A prescription filled in and not printed is not lost without a question.
    if (!m_issuePanel->MayDiscardPrescription()) {
        event->ignore();
        return;
    }
    emptyPanelLists();
    ControlsToSettings();
    if (m_splash)
        m_splash->close();
    event->accept();
}

QString TFormMain::BannerFile() const
{
    return QStringLiteral("logo-bt.bmp");
}

void TFormMain::ReloadBanner()
{
    if (!QFile::exists(BannerFile()))
        return;
    QImageReader reader(BannerFile());
    const QImage image = reader.read();
    if (image.isNull()) {
        // Said in the status bar: a box every four seconds would bury the window.
        m_hint->setText(reader.errorString());
        return;
    }
    const qreal ratio = devicePixelRatioF();
    QPixmap banner = QPixmap::fromImage(image).scaled(QSize(550, 95) * ratio, Qt::KeepAspectRatio,
                                                      Qt::SmoothTransformation);
    banner.setDevicePixelRatio(ratio);
    ui->ImageBanner->setPixmap(banner);
}

void TFormMain::switchTo(Panel panel)
{
    ControlsToSettings();
    QToolButton* buttons[] = {nullptr, ui->LOB1, ui->LOB2, ui->LOB3, ui->LOB4};
    for (QToolButton* b : buttons)
        if (b)
            b->defaultAction()->setChecked(false);
    if (buttons[int(panel)])
        buttons[int(panel)]->defaultAction()->setChecked(true);
    static const char* suffixes[] = {"", "  [Pula numerów]", "  [Wystawienie recepty]", "  [Wydruk seryjny]",
                                     "  [Ustawienia]"};
    setWindowTitle(ProgramTitle() + QString::fromUtf8(suffixes[int(panel)]));
    // The previews were held back at start-up; their panels paint them from the first showing on.
    if (panel == Panel::Serial && m_serialPreview && !m_serialPreview->IsPainting())
        m_serialPreview->EndUpdate();
    if (panel == Panel::Issue && m_issuePreview && !m_issuePreview->IsPainting())
        m_issuePreview->EndUpdate();
    QWidget* pages[] = {ui->PAbout, ui->PPulaNumerow, ui->PWystawienie, ui->PWydrukSeryjny, ui->PUstawienia};
    m_panel = panel;
    ui->Panels->setCurrentWidget(pages[int(panel)]);
    QTimer::singleShot(0, this, &TFormMain::growForPanel);
}

void TFormMain::growForPanel()
{
    GrowToShowWhole(ui->Panels->currentWidget());
}

void TFormMain::ShowStartPage() { switchTo(Panel::Start); }
void TFormMain::ShowPoolPanel()
{
    switchTo(Panel::Pools);
    m_poolPanel->SetLowFreeLimit(m_settings.pulaLimitWolnych);
    m_poolPanel->FillPoolView();
}

void TFormMain::ShowIssuePanel()
{
    switchTo(Panel::Issue);
    m_issuePanel->ShowPanel();
}
void TFormMain::ShowSerialPanel(qint64 poolId)
{
    m_serialPool = poolId;
    switchTo(Panel::Serial);
    m_serialPanel->ShowPanel(poolId);
    emit serialPanelShown(poolId);
}

void TFormMain::ShowSettingsPanel() { switchTo(Panel::Settings); }

int TFormMain::ContextHelpTopic() const
{
    switch (m_panel) {
    case Panel::Settings: return 304;
    case Panel::Serial: return 303;
    case Panel::Issue: return 302;
    case Panel::Pools: return 301;
    default: return 100;
    }
}

void TFormMain::ShowContextHelp()
{
    ShowHelpTopic(ContextHelpTopic());
}

void TFormMain::SetPrintProgress(int done, int total)
{
    m_progress->setProgress(done, total);
}

void TFormMain::SettingsToControls()
{
    m_settingsPanel->ToControls();
    numberingToControls();
    poolSettingsToControls();
    issueSettingsToControls();
    serialSettingsToControls();
    previewsFromSettings();
}

void TFormMain::ControlsToSettings()
{
    m_settingsPanel->FromControls();
    poolControlsToSettings();
    issueControlsToSettings();
    serialControlsToSettings();
    numberingFromControls();
    previewsFromSettings();
    QString error;
    if (!m_settings.Save(&error))
        Ask::error(QStringLiteral("Nie można zapisać ustawień.\r") + error);
}

void TFormMain::numberingToControls()
{
    m_issuePanel->SetNumbering(m_settings.numerowanie);
    m_serialPanel->NumberBox()->setChecked(m_settings.numerowanie);
}

void TFormMain::numberingFromControls()
{
    // The box changed since the last transfer wins; when both changed, the issue panel's.
    const bool issue = m_issuePanel->Numbering();
    // The serial box unticked by its panel for want of a pool is no choice of the user's.
    const bool serial = m_serialPanel->NumberingForced() ? m_settings.numerowanie : m_serialPanel->NumberBox()->isChecked();
    m_settings.numerowanie = issue == m_settings.numerowanie ? serial : issue;
}

void TFormMain::previewsFromSettings()
{
    QStringList lines;
    m_settings.ProviderLines(lines);
    for (TSVPreview* preview : {m_serialPreview, m_issuePreview}) {
        if (!preview)
            continue;
        preview->Sheet().SetSettings(m_settings.FormSettings());
        preview->Sheet().Swiadczeniodawca = lines;
        preview->Sheet().KasaChorych = TrimRightBlanks(m_settings.provider.swd_symbolkch);
        preview->update();
    }
    // The issue preview prints the patient's own branch when there is one.
    m_issuePanel->PatientToPreview();
}

// The pool, issue and serial panels add their controls' settings here when they are built.
void TFormMain::poolControlsToSettings() {}
void TFormMain::issueControlsToSettings()
{
    m_issuePanel->ToSettings();
}
void TFormMain::serialControlsToSettings()
{
    m_serialPanel->ToSettings();
}
void TFormMain::poolSettingsToControls() {}
void TFormMain::issueSettingsToControls()
{
    m_issuePanel->FromSettings();
}
void TFormMain::serialSettingsToControls() {}
// Closing empties the pool panel's list and the issue panel's drug lines; those panels add theirs here.
void TFormMain::emptyPanelLists()
{
    m_poolPanel->ClearPoolView();
    m_issuePanel->ClearDrugLines();
}
