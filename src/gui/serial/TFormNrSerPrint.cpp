/*
 * Asks how many pages a serial printout takes. Prepare fills the spin box from ProposedPageCount
 * and makes it read-only when numbering is on; Execute prepares, then runs the dialog modally;
 * Pages reads the value afterwards. Once the user changes the count, "Dalej" is enabled only while
 * it is above zero.
 */
#include "gui/serial/TFormNrSerPrint.h"

#include "printing/svPrinting.h"
#include "ui_TFormNrSerPrint.h"

#include <QPalette>
#include <QPushButton>

#include <algorithm>

TFormNrSerPrint::TFormNrSerPrint(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFormNrSerPrint>())
{
    m_ui->setupUi(this);
    // A window manager elides a caption wider than the dialog's few controls.
    setMinimumWidth(std::max(minimumSizeHint().width(), fontMetrics().horizontalAdvance(windowTitle()) + 140));
    connect(m_ui->BDalej, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->PicBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->EdLiczbaStron, &QSpinBox::valueChanged, this,
            [this](int value) { m_ui->BDalej->setEnabled(value > 0); });
}

TFormNrSerPrint::~TFormNrSerPrint() = default;

void TFormNrSerPrint::Prepare(const QString& countText, int perPage, bool numbering)
{
    const bool blank = countText.trimmed().isEmpty();
    // Blank text with numbering has nothing to count, so 0 pages; blank text without numbering
    // still asks ProposedPageCount.
    const int pages = blank && numbering ? 0 : ProposedPageCount(countText, perPage, numbering);
    // Signals are blocked so the valueChanged handler does not override the enabling decided just
    // below.
    m_ui->EdLiczbaStron->blockSignals(true);
    m_ui->EdLiczbaStron->setValue(pages);
    m_ui->EdLiczbaStron->blockSignals(false);
    // Non-blank text enables "Dalej" even at 0 pages; blank text enables it only for a positive
    // proposal.
    m_ui->BDalej->setEnabled(!blank || pages > 0);
    m_ui->EdLiczbaStron->setReadOnly(numbering);
    m_ui->EdLiczbaStron->setFocusPolicy(numbering ? Qt::NoFocus : Qt::StrongFocus);
    QPalette pal = m_ui->EdLiczbaStron->palette();
    // A read-only count takes the button background, so it does not look editable.
    pal.setColor(QPalette::Base, numbering ? palette().color(QPalette::Button) : palette().color(QPalette::Base));
    m_ui->EdLiczbaStron->setPalette(pal);
}

int TFormNrSerPrint::Execute(const QString& countText, int perPage, bool numbering)
{
    Prepare(countText, perPage, numbering);
    return exec();
}

int TFormNrSerPrint::Pages() const
{
    return m_ui->EdLiczbaStron->value();
}
