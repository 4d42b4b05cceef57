/*
 * Builds the serial-print panel that ties the printer choice, the numbering pool and range, and
 * the arrangement of forms on a sheet to a TSVPreview. ShowPanel loads TUstawienia into the
 * controls, fills the pools and the range, and sets m_filled; ToSettings writes back only after
 * that. Handlers route into UpdatePageGeometry for paper, options and logo, UpdatePerPage for the
 * form count, layoutChanged for orientation, spacing and alignment, and ControlsFromPreview, which
 * copies the sheet's resulting arrangement back into the controls. m_quiet, raised by TQuiet
 * around changes made in code, makes handlers ignore the signals those changes fire, and
 * TPreviewBatch groups preview changes.
 */
#include "gui/serial/TPanelWydrukSeryjny.h"

#include "model/svNumbers.h"
#include "printing/svPrinting.h"
#include "gui/widgets/TSVPreview.h"
#include "gui/widgets/Ask.h"
#include "base/BusyCursor.h"
#include "base/svGlobals.h"
#include "gui/widgets/ListHelpers.h"
#include "gui/widgets/PoolList.h"
#include "gui/widgets/PreviewBatch.h"
#include "gui/widgets/TPrinterChoice.h"
#include "ui_TPanelWydrukSeryjny.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>

namespace
{
// One alignment button: its object name, the column h and row v (0 to 2) of the forms' place on
// the sheet, its tooltip, and its accessible-name suffix.
struct TAlignDef
{
    const char* name;
    int h;
    int v;
    const char* hint;
    const char* access;
};

// The code of a button is its place in this table plus one.
const TAlignDef kAlign[9] = {
    {"BRozmUpperLeft", 0, 0, "druki recept zostaną wyrównane do lewego, górnego narożnika papieru", "do lewego górnego narożnika"},
    {"BRozmUpperCenter", 1, 0, "druki recept zostaną wyrównane do górnej krawędzi arkusza papieru", "do górnej krawędzi"},
    {"BRozmUpperRight", 2, 0, "druki recept zostaną wyrównane do prawego górnego narożnika arkusza papieru", "do prawego górnego narożnika"},
    {"BRozmMiddleLeft", 0, 1, "druki recept zostaną wyrównane do lewej krawędzi arkusza papieru", "do lewej krawędzi"},
    {"BRozmMiddleCenter", 1, 1, "druki recept zostaną wyśrodkowane w arkuszu papieru", "na środku arkusza"},
    {"BRozmMiddleRight", 2, 1, "druki recept zostaną wyrównane do prawej krawędzi arkusza papieru", "do prawej krawędzi"},
    {"BRozmBottomLeft", 0, 2, "druki recept zostaną wyrównane do lewego, dolnego narożnika arkusza papieru", "do lewego dolnego narożnika"},
    {"BRozmBottomCenter", 1, 2, "druki recept zostaną wyrównane do dolnej krawędzi arkusza papieru", "do dolnej krawędzi"},
    {"BRozmBottomRight", 2, 2, "druki recept zostaną wyrównane do prawego, dolnego narożnika arkusza papieru", "do prawego dolnego narożnika"},
};

// A sheet with a small block where the forms go.
QIcon alignIcon(int h, int v)
{
    // Drawn at 16 and 32 pixels in units of a sixteenth: the sheet is 12 by 14 units at (2, 1),
    // and the 5-unit block moves 3.5 units per column and 4 per row, so h=1, v=2 puts it at (6.5,
    // 10).
    QIcon icon;
    for (const int side : {16, 32}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        const qreal u = side / 16.0;
        p.setPen(QPen(Qt::darkGray, u));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2 * u, 1 * u, 12 * u, 14 * u));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2f, 0x6f, 0x9f));
        p.drawRect(QRectF((3 + h * 3.5) * u, (2 + v * 4) * u, 5 * u, 5 * u));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

TPanelWydrukSeryjny::TPanelWydrukSeryjny(TUstawienia& settings, QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TPanelWydrukSeryjny>())
    , m_settings(settings)
{
    ui->setupUi(this);
    // m_align ends up in table order, so index i holds the button of code i+1, which ShowPanel,
    // ControlsFromPreview and ReadAlignment all rely on.
    for (const TAlignDef& def : kAlign) {
        auto* button = findChild<QToolButton*>(QString::fromLatin1(def.name));
        button->setIcon(alignIcon(def.h, def.v));
        button->setToolTip(QString::fromUtf8(def.hint));
        button->setStatusTip(button->toolTip());
        button->setAccessibleName(QStringLiteral("wyrównanie ") + QString::fromUtf8(def.access));
        m_align << button;
    }
    ui->BRozmHoriz->setText(QStringLiteral("↔"));
    ui->BRozmVert->setText(QStringLiteral("↕"));
    // The count on a sheet is chosen with the arrows only.
    ui->EdRozmLiczba->findChild<QLineEdit*>()->setReadOnly(true);
    m_printer = new TPrinterChoice(ui->CBNazwaDrukarki, ui->CBPaperNames, ui->BWlasciwosci,
                                   QStringLiteral("Zapisz wydruk jako PDF"), this);
    connectControls();
    // Sets the enabled states from the auto box before any ShowPanel.
    EnableLayoutControls();
}

TPanelWydrukSeryjny::~TPanelWydrukSeryjny()
{
    StopLeaveEnter(this);
}

QGroupBox* TPanelWydrukSeryjny::PreviewBox() const
{
    return ui->GroupPreview;
}

QCheckBox* TPanelWydrukSeryjny::NumberBox() const
{
    return ui->CBWydrSerNumer;
}

bool TPanelWydrukSeryjny::NumberingForced() const
{
    // Before the first ShowPanel a disabled box means nothing, so false.
    return m_filled && !ui->CBWydrSerNumer->isEnabled();
}

void TPanelWydrukSeryjny::connectControls()
{
    connect(m_printer, &TPrinterChoice::changed, this, &TPanelWydrukSeryjny::geometryChanged);
    // activated fires only on a user's choice, not on setCurrentIndex, so loading the list does
    // not trigger a reload of the range.
    connect(ui->CBDrPula, &QComboBox::activated, this, [this] {
        FillRangeLists();
        rangeChanged(false);
    });
    connect(ui->CBStart, &TSerialEdit::valueChanged, this, &TPanelWydrukSeryjny::rangeChanged);
    connect(ui->CBEnd, &TSerialEdit::valueChanged, this, &TPanelWydrukSeryjny::rangeChanged);
    // The order of the two numbers is said once a field is left, not at every digit typed on
    // the way to a value (an end of 80 after a start of 51 passes through 8).
    for (TSerialEdit* edit : {ui->CBStart, ui->CBEnd})
        OnLeaveEnter(edit, [this] { warnOnOrder(); });
    connect(ui->BRozmPulaWlasciwosci, &QToolButton::clicked, this, &TPanelWydrukSeryjny::poolProperties);
    // toggled, not clicked: a toggle through assistive technology has the same effect.
    connect(ui->CBRozmAuto, &QCheckBox::toggled, this, [this] {
        // Ignored while quiet or hidden; otherwise per page before geometry, then the sheet's
        // arrangement back into the controls.
        if (m_quiet || !isVisible())
            return;
        TPreviewBatch batch(m_preview);
        EnableLayoutControls();
        UpdatePerPage();
        UpdatePageGeometry();
        ControlsFromPreview();
    });
    for (QRadioButton* radio : {ui->RBPion, ui->RBPoziom})
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            // Reacts only to the radio turning on, so one switch runs once and not for both
            // buttons.
            if (m_quiet || !on || !m_preview)
                return;
            TPreviewBatch batch(m_preview);
            m_preview->Sheet().SetOrientation(ui->RBPion->isChecked() ? 0 : 1);
            UpdatePerPage();
            layoutChanged();
        });
    for (QToolButton* button : m_align)
        connect(button, &QToolButton::toggled, this, [this, button](bool on) { alignmentToggled(button, on); });
    connect(ui->BRozmHoriz, &QToolButton::toggled, this, &TPanelWydrukSeryjny::layoutChanged);
    connect(ui->BRozmVert, &QToolButton::toggled, this, &TPanelWydrukSeryjny::layoutChanged);
    connect(ui->EdRozmLiczba, &QSpinBox::valueChanged, this, &TPanelWydrukSeryjny::layoutChanged);
    connect(ui->CBWydrSerRamki, &QCheckBox::toggled, this, [this](bool on) {
        if (m_preview)
            m_preview->SetDrRamki(on);
    });
    connect(ui->CBWydrSerSwiadcz, &QCheckBox::toggled, this, [this](bool on) {
        if (m_preview)
            m_preview->SetDrSwiadcz(on);
    });
    connect(ui->CBWydrSerKasaCh, &QCheckBox::toggled, this, [this](bool on) {
        if (m_preview)
            m_preview->SetDrSymbKCh(on);
    });
    // The preview follows the box at once; the recount waits until the panel was filled and is
    // skipped for changes made in code.
    connect(ui->CBWydrSerNumer, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_preview)
            return;
        TPreviewBatch batch(m_preview);
        m_preview->SetDrNumer(on);
        EnablePoolControls();
        if (m_filled && !m_quiet) {
            // How many forms a sheet carries depends on the range only while numbers are printed.
            UpdatePerPage();
            ControlsFromPreview();
        }
    });
    connect(ui->BRozmDrukuj, &QPushButton::clicked, this, &TPanelWydrukSeryjny::Print);
}

void TPanelWydrukSeryjny::ShowPanel(qint64 poolId)
{
    TPreviewBatch batch(m_preview);
    int index = -1;
    {
        TQuiet quiet(m_quiet);
        m_printer->Fill(m_settings.prn_seria_name, m_settings.prn_seria_format);
        const int code = m_settings.prn_seria_align;
        // A stored code of 1 to 9 is a manual arrangement; any other value leaves auto on.
        if (code >= 1 && code <= 9) {
            ui->CBRozmAuto->setChecked(false);
            for (int i = 0; i < 9; ++i)
                m_align[i]->setChecked(i + 1 == code);
            (m_settings.prn_seria_rotate ? ui->RBPoziom : ui->RBPion)->setChecked(true);
            ui->BRozmHoriz->setChecked(m_settings.prn_seria_just_hor);
            ui->BRozmVert->setChecked(m_settings.prn_seria_just_vert);
            // The maximum is raised first so a stored count is not clipped by a lower maximum left
            // from earlier.
            ui->EdRozmLiczba->setMaximum(99);
            // A stored count below 1 is raised to 1.
            ui->EdRozmLiczba->setValue(std::max(1, m_settings.prn_seria_nastronie));
        } else {
            ui->CBRozmAuto->setChecked(true);
        }
        ui->CBWydrSerSwiadcz->setChecked(m_settings.prn_seria_swd);
        ui->CBWydrSerKasaCh->setChecked(m_settings.prn_seria_nfz);
    }
    // The controls changed quietly, so the preview has not seen them yet.
    if (m_preview && !ui->CBRozmAuto->isChecked()) {
        // The stored manual arrangement goes to the preview as a change of the controls would.
        m_preview->Sheet().SetOrientation(ui->RBPion->isChecked() ? 0 : 1);
        layoutChanged();
    }
    UpdatePageGeometry();
    EnableLayoutControls();
    index = FillPoolList(poolId);
    // A pool handed over but not in the list: the warning names the cause as a read error, an
    // inactive pool, or numbers used up, and index stays -1 so no pool is selected.
    if (poolId > 0 && index < 0) {
        // A pool handed over that cannot be printed from: no other pool's numbers are offered instead.
        QString error;
        const auto pool = FindPoolById(qint32(poolId), &error);
        if (!pool)
            Ask::warning(error.isEmpty() ? kNoPoolMessage : StoreFailureText(QStringLiteral("Nie można odczytać puli"), error));
        else if (!pool->Active)
            Ask::warning(QStringLiteral("pula numeracyjna jest nieaktywna"));
        else
            Ask::warning(kPoolUsedUpMessage);
    }
    {
        TQuiet quiet(m_quiet);
        ui->CBDrPula->setCurrentIndex(index);
    }
    FillRangeLists();
    EnablePoolControls();
    ControlsFromPreview();
    UpdatePerPage();
    // The numbering box changes only when the availability of pools changes: it is unchecked when
    // none exist, and takes the stored numerowanie when pools appear, so the user's choice
    // survives a repeated ShowPanel.
    const bool pools = ui->CBDrPula->count() > 0;
    if (!pools && ui->CBWydrSerNumer->isEnabled()) {
        ui->CBWydrSerNumer->setEnabled(false);
        ui->CBWydrSerNumer->setChecked(false);
    } else if (pools && !ui->CBWydrSerNumer->isEnabled()) {
        ui->CBWydrSerNumer->setEnabled(true);
        ui->CBWydrSerNumer->setChecked(m_settings.numerowanie);
    }
    EnablePoolControls();
    if (m_preview)
        m_preview->SetDrNumer(ui->CBWydrSerNumer->isChecked());
    // From here ToSettings writes, NumberingForced answers, and a numbering toggle recounts.
    m_filled = true;
    UpdatePerPage();
    ControlsFromPreview();
}

void TPanelWydrukSeryjny::ToSettings()
{
    // Without a filled panel nothing is written, so unloaded controls never overwrite the
    // settings.
    if (!m_filled)
        return;
    TUstawienia& s = m_settings;
    s.prn_seria_name = ui->CBNazwaDrukarki->currentText();
    s.prn_seria_format = ui->CBPaperNames->currentText();
    const int code = ReadAlignment().Code;
    // ReadAlignment also writes prn_seria_align; in auto it is overwritten here with 0, the code
    // ShowPanel reads as auto.
    s.prn_seria_align = ui->CBRozmAuto->isChecked() ? 0 : code;
    s.prn_seria_rotate = !ui->RBPion->isChecked();
    s.prn_seria_just_hor = ui->BRozmHoriz->isChecked();
    s.prn_seria_just_vert = ui->BRozmVert->isChecked();
    s.prn_seria_swd = ui->CBWydrSerSwiadcz->isChecked();
    s.prn_seria_nfz = ui->CBWydrSerKasaCh->isChecked();
    s.prn_seria_nastronie = ui->EdRozmLiczba->value();
}

// Returns the index to select: for poolId > 0 that pool's index or -1; otherwise the first pool
// never printed from, else the last one, and -1 for an empty list or a failed read.
int TPanelWydrukSeryjny::FillPoolList(qint64 poolId)
{
    TQuiet quiet(m_quiet);
    const auto pools = FillPoolCombo(ui->CBDrPula, TPoolUse::Serial, QStringLiteral("Nie można odczytać pul numeracyjnych"));
    if (!pools)
        return -1;
    int chosen = -1;
    int firstNew = -1;
    for (int i = 0; i < pools->size(); ++i) {
        if (poolId > 0 && pools->at(i).Id == poolId)
            chosen = i;
        if (firstNew < 0 && pools->at(i).Printed == 0)
            firstNew = i;
    }
    // Reset to -1 so the caller's setCurrentIndex always lands on a change.
    ui->CBDrPula->setCurrentIndex(-1);
    if (poolId > 0)
        return chosen;
    return firstNew >= 0 ? firstNew : ui->CBDrPula->count() - 1;
}

std::optional<TPulaData> TPanelWydrukSeryjny::ChosenPool() const
{
    const int index = ui->CBDrPula->currentIndex();
    if (index < 0)
        return std::nullopt;
    return ui->CBDrPula->itemData(index, kPoolRecordRole).value<TPulaData>();
}

// Reads the pool again from the store by its start and end instead of trusting the copy in the
// combo. On an error the busy cursor is paused so the message shows a normal cursor; no pool
// without an error returns nothing silently.
std::optional<TPulaData> TPanelWydrukSeryjny::storedChosenPool(BusyCursor* busy)
{
    const auto chosen = ChosenPool();
    if (!chosen)
        return std::nullopt;
    QString error;
    const auto pool = FindPool(chosen->Start, chosen->End, &error);
    if (!pool && !error.isEmpty()) {
        if (busy)
            busy->Pause();
        Ask::error(StoreFailureText(QStringLiteral("Nie można odczytać puli"), error));
    }
    return pool;
}

void TPanelWydrukSeryjny::FillRangeLists()
{
    BusyCursor busy;
    {
        TQuiet quiet(m_quiet);
        ui->CBStart->clear();
        ui->CBEnd->clear();
        ui->EdNum->setText(QStringLiteral("????"));
        showLowFree(QString());
        const auto pool = storedChosenPool(&busy);
        if (!pool)
            return;
        // Stores the fresh record back in the combo, so ChosenPool gives current values.
        ui->CBDrPula->setItemData(ui->CBDrPula->currentIndex(), QVariant::fromValue(*pool), kPoolRecordRole);
        if (const auto free = PoolFreeNumbers(*pool))
            showLowFree(LowFreeNote(*free, m_settings.pulaLimitWolnych));
        // The first unprinted number: the pool's start when nothing was printed, else the one
        // after LastPrinted, e.g. 150 after 149.
        const qint64 first = IsBlank(pool->LastPrinted) ? SerialValue(pool->Start) : SerialValue(pool->LastPrinted) + 1;
        const qint64 last = SerialValue(pool->End);
        // Bounded fields, never a list of every serial: a pool may hold millions.
        for (TSerialEdit* edit : {ui->CBStart, ui->CBEnd})
            edit->setRange(first, last);
        ui->CBStart->setValue(first);
        ui->CBEnd->setValue(last);
    }
    UpdateCount();
}

void TPanelWydrukSeryjny::showLowFree(const QString& note)
{
    ui->LPulaMaloNumerow->setText(note);
    ui->LPulaMaloNumerow->setVisible(!note.isEmpty());
}

void TPanelWydrukSeryjny::UpdateCount()
{
    const auto start = ui->CBStart->value();
    const auto end = ui->CBEnd->value();
    if (!start || !end || *end - *start + 1 < 0) {
        ui->EdNum->setText(QStringLiteral("????"));
        return;
    }
    QString text = QString::number(*end - *start + 1);
    if (const auto pool = ChosenPool()) {
        QString error;
        // Blocks covering the whole range count as well.
        const qint64 blocked = CountBlockedInRange(pool->Start, pool->End, *start, *end, &error);
        if (blocked > 0)
            text += QLatin1Char('-') + QString::number(blocked);
    }
    ui->EdNum->setText(text);
    UpdatePerPage();
}

void TPanelWydrukSeryjny::UpdatePageGeometry()
{
    if (!m_preview)
        return;
    TPreviewBatch batch(m_preview);
    TSVDrawSheet& sheet = m_preview->Sheet();
    if (TSVPrinter* printer = m_printer->Printer()) {
        // Portrait first, so the paper and printable rectangles are read in portrait;
        // layoutChanged later turns the printer to the sheet's orientation.
        printer->SetOrientation(0);
        m_preview->SetPaperRect(PrinterPaperMM(*printer));
        m_preview->SetPrintableRect(PrinterPrintableMM(*printer));
    }
    if (ui->CBRozmAuto->isChecked())
        sheet.SetAuto(true);
    else
        sheet.Auto = false;
    QStringList lines;
    m_settings.ProviderLines(lines);
    sheet.SetSettings(m_settings.FormSettings());
    sheet.Swiadczeniodawca = lines;
    sheet.KasaChorych = TrimRightBlanks(m_settings.provider.swd_symbolkch);
    sheet.DrRamki = ui->CBWydrSerRamki->isChecked();
    sheet.DrNumer = ui->CBWydrSerNumer->isChecked();
    sheet.DrSwiadcz = ui->CBWydrSerSwiadcz->isChecked();
    sheet.DrSymbKCh = ui->CBWydrSerKasaCh->isChecked();
    // The logo of the settings panel: read again, it may have been replaced meanwhile.
    m_logo = LoadLogoPicture();
    sheet.Logotyp = m_logo.isNull() ? nullptr : &m_logo;
}

void TPanelWydrukSeryjny::UpdatePerPage()
{
    if (!m_preview)
        return;
    TPreviewBatch batch(m_preview);
    TSVDrawSheet& sheet = m_preview->Sheet();
    const bool autoOn = ui->CBRozmAuto->isChecked();
    if (autoOn)
        sheet.SetAuto(true); // the orientation first: the capacity depends on it
    // The capacity is read with LiczbaRecept at -1, then the kept count is restored.
    const int kept = sheet.LiczbaRecept;
    sheet.LiczbaRecept = -1;
    const int capacity = sheet.MaxNum();
    sheet.LiczbaRecept = kept;
    const auto start = ui->CBStart->value();
    const auto end = ui->CBEnd->value();
    const qint64 range = start && end ? *end - *start + 1 : 0;
    const int shown = ui->EdRozmLiczba->value();
    qint64 n = 0;
    qint64 limit = 0;
    // With numbering and pools the count follows the range: capacity 4 and a range of 30 give 30
    // in auto, 3 in manual when 3 is shown, and a limit of 4. Without numbering the shown count,
    // or the capacity in auto, is used.
    if (ui->CBWydrSerNumer->isChecked() && ui->CBDrPula->count() > 0) {
        n = autoOn ? range : std::min<qint64>(shown, range);
        limit = std::min<qint64>(capacity, range);
    } else {
        n = shown;
        limit = capacity;
        if (autoOn)
            n = limit;
    }
    // The sheet count is clamped to 0..999, the spin box maximum to 1..99.
    sheet.SetLiczbaRecept(int(std::clamp<qint64>(n, 0, 999)));
    if (autoOn)
        sheet.SetAuto(true);
    else
        sheet.Auto = false;
    TQuiet quiet(m_quiet);
    ui->EdRozmLiczba->setMaximum(int(std::clamp<qint64>(limit, 1, 99)));
    if (autoOn && !(ui->CBWydrSerNumer->isChecked() && ui->CBDrPula->count() > 0))
        ui->EdRozmLiczba->setValue(int(std::clamp<qint64>(limit, 1, 99)));
}

void TPanelWydrukSeryjny::ControlsFromPreview()
{
    if (!m_preview)
        return;
    const TSVDrawSheet& sheet = m_preview->Sheet();
    // Quiet, so the changes made here do not feed back into the preview through the handlers.
    TQuiet quiet(m_quiet);
    (sheet.Orientation == 1 ? ui->RBPoziom : ui->RBPion)->setChecked(true);
    ui->BRozmHoriz->setChecked(sheet.EqSpaceH);
    ui->BRozmVert->setChecked(sheet.EqSpaceV);
    for (int i = 0; i < 9; ++i)
        m_align[i]->setChecked(kAlign[i].h == sheet.HAlign && kAlign[i].v == sheet.VAlign);
    ui->EdRozmLiczba->setValue(sheet.MaxNum());
}

void TPanelWydrukSeryjny::EnableLayoutControls()
{
    const bool manual = !ui->CBRozmAuto->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{ui->EdRozmLiczba, ui->BRozmHoriz, ui->BRozmVert, ui->LOrientacja,
                                                      ui->RBPion, ui->RBPoziom, ui->LRozmLiczba})
        w->setEnabled(manual);
    for (QToolButton* b : m_align)
        b->setEnabled(manual);
}

void TPanelWydrukSeryjny::EnablePoolControls()
{
    // Pool controls are usable only with numbering on and at least one pool.
    const bool on = ui->CBWydrSerNumer->isChecked() && ui->CBDrPula->count() > 0;
    for (QWidget* w : std::initializer_list<QWidget*>{ui->CBDrPula, ui->CBStart, ui->CBEnd, ui->EdNum,
                                                      ui->BRozmPulaWlasciwosci, ui->GBRozmPula})
        w->setEnabled(on);
    // The frame's outline shows a usable pool choice.
    ui->PulaFrame->setFrameShape(on ? QFrame::StyledPanel : QFrame::NoFrame);
}

TPanelWydrukSeryjny::TAlignment TPanelWydrukSeryjny::ReadAlignment()
{
    TAlignment a;
    // The last checked button wins; with none checked the default TAlignment is returned and
    // written to the settings.
    for (int i = 0; i < 9; ++i)
        if (m_align[i]->isChecked())
            a = {i + 1, kAlign[i].h, kAlign[i].v};
    m_settings.prn_seria_align = a.Code;
    return a;
}

void TPanelWydrukSeryjny::alignmentToggled(QToolButton* button, bool on)
{
    if (m_quiet)
        return;
    // Unchecking is allowed, so every button may end up unchecked.
    if (on) {
        // One group, kept exclusive by hand: all may be up, at most one down.
        TQuiet quiet(m_quiet);
        for (QToolButton* other : m_align)
            if (other != button)
                other->setChecked(false);
    }
    layoutChanged();
}

void TPanelWydrukSeryjny::layoutChanged()
{
    if (m_quiet || !m_preview)
        return;
    TPreviewBatch batch(m_preview);
    TSVDrawSheet& sheet = m_preview->Sheet();
    const int orientation = ui->RBPion->isChecked() ? 0 : 1;
    sheet.SetOrientation(orientation);
    // The orientation goes into the settings at once, not only through ToSettings.
    m_settings.prn_seria_rotate = orientation == 1;
    sheet.EqSpaceH = ui->BRozmHoriz->isChecked();
    sheet.EqSpaceV = ui->BRozmVert->isChecked();
    const TAlignment a = ReadAlignment();
    sheet.HAlign = a.HAlign;
    sheet.VAlign = a.VAlign;
    // In auto the count is left to UpdatePerPage.
    if (!ui->CBRozmAuto->isChecked())
        sheet.SetLiczbaRecept(ui->EdRozmLiczba->value());
    if (TSVPrinter* printer = m_printer->Printer())
        printer->SetOrientation(sheet.Orientation);
}

void TPanelWydrukSeryjny::raiseToMaximum()
{
    // Only in auto, and only when the spin box is below its maximum.
    if (!ui->CBRozmAuto->isChecked() || ui->EdRozmLiczba->value() >= ui->EdRozmLiczba->maximum())
        return;
    TQuiet quiet(m_quiet);
    ui->EdRozmLiczba->setValue(ui->EdRozmLiczba->maximum());
}

void TPanelWydrukSeryjny::rangeChanged(bool)
{
    if (m_quiet)
        return;
    BusyCursor busy;
    // Recount, geometry, the controls from the sheet, then the count raised to the new maximum.
    TPreviewBatch batch(m_preview);
    UpdateCount();
    UpdatePageGeometry();
    ControlsFromPreview();
    raiseToMaximum();
}

void TPanelWydrukSeryjny::warnOnOrder()
{
    // Focus going to "Drukuj": the printout refuses the range in its own box.
    const QWidget* next = QApplication::focusWidget();
    // Quiet, hidden, or focus on "Drukuj": no warning here.
    if (m_quiet || next == ui->BRozmDrukuj || !isVisible())
        return;
    const auto start = ui->CBStart->value();
    const auto end = ui->CBEnd->value();
    if (start && end && *end < *start)
        Ask::warning(QStringLiteral("numer początkowy nie może być większy od końcowego"));
}

void TPanelWydrukSeryjny::geometryChanged()
{
    // A hidden panel is skipped; ShowPanel redoes the geometry when it is shown.
    if (!isVisible())
        return;
    TPreviewBatch batch(m_preview);
    UpdatePageGeometry();
    ControlsFromPreview();
    UpdatePerPage();
    raiseToMaximum();
}
