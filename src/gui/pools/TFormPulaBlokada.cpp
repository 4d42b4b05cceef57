#include "gui/pools/TFormPulaBlokada.h"

#include "gui/widgets/AnswerBox.h"

#include "model/svNumbers.h"
#include "model/svPoolNumber.h"
#include "base/svGlobals.h"
#include "gui/widgets/Ask.h"
#include "store/svDBPula.h"
#include "store/svPoolView.h"
#include "gui/widgets/ListHelpers.h"
#include "gui/widgets/TSerialEdit.h"
#include "ui_TFormPulaBlokada.h"

#include <QApplication>
#include <QLabel>

TFormPulaBlokada::TFormPulaBlokada(const TPulaData& pool, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFormPulaBlokada>())
    , m_pool(pool)
{
    ui->setupUi(this);
    ui->EdPula->setText(PoolRangeText(pool));
    ShowWhole(ui->EdPula);
    // Beside each field its whole number, as printed; room for it is kept so the dialog keeps its size.
    const int numberWidth = fontMetrics().horizontalAdvance(pool.End + QStringLiteral("00"));
    // Bounded fields instead of a list of every serial: a pool may hold ten million numbers.
    for (TSerialEdit* edit : {ui->CBStart, ui->CBEnd}) {
        edit->setRange(SerialValue(pool.Start), SerialValue(pool.End));
        edit->setNumberReader(int(TrimBlanks(pool.Start).size()),
                              [pool](const QString& digits) { return PoolSerialOf(pool, digits); });
        edit->clear();
        connect(edit, &TSerialEdit::valueChanged, this, &TFormPulaBlokada::showCount);
        connect(edit, &TSerialEdit::numberRefused, this, &TFormPulaBlokada::warnForeignNumber);
        // Said once the field is left, not at every digit typed on the way to a value.
        OnLeaveEnter(edit, [this] { warnOnOrder(); });
    }
    for (QLabel* number : {ui->LabelStartNumber, ui->LabelEndNumber})
        number->setMinimumWidth(numberWidth);
    connect(ui->BOk, &QPushButton::clicked, this, &TFormPulaBlokada::accept);
    connect(ui->BAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    showCount();
    setFixedSize(sizeHint());
}

TFormPulaBlokada::~TFormPulaBlokada()
{
    StopLeaveEnter(this);
}

qint64 TFormPulaBlokada::First() const
{
    return ui->CBStart->value().value_or(0);
}

qint64 TFormPulaBlokada::Last() const
{
    return ui->CBEnd->value().value_or(0);
}

void TFormPulaBlokada::showCount()
{
    const auto a = ui->CBStart->value();
    const auto b = ui->CBEnd->value();
    ui->EdNum->setText(a && b && *a <= *b ? QString::number(*b - *a + 1) : QStringLiteral("????"));
    ui->LabelStartNumber->setText(a ? NumberWithSerial(m_pool.Start, *a) : QString());
    ui->LabelEndNumber->setText(b ? NumberWithSerial(m_pool.Start, *b) : QString());
}

void TFormPulaBlokada::warnOnOrder()
{
    const auto a = ui->CBStart->value();
    const auto b = ui->CBEnd->value();
    // Focus going to a button: OK says it in its own box, cancel needs no word.
    const QWidget* next = QApplication::focusWidget();
    if (next == ui->BOk || next == ui->BAnuluj || !isVisible())
        return;
    if (a && b && *a > *b)
        Ask::warning(kBlockOrderMessage);
}

void TFormPulaBlokada::warnForeignNumber()
{
    // Leaving for cancel needs no word; the field holds nothing now, so OK would refuse anyway.
    if (QApplication::focusWidget() == ui->BAnuluj || !isVisible())
        return;
    Ask::warning(kBlockForeignNumberMessage);
}

void TFormPulaBlokada::accept()
{
    const auto a = ui->CBStart->value();
    const auto b = ui->CBEnd->value();
    if (!a || !b) {
        Ask::refused(kBlockNothingChosenMessage);
        return;
    }
    TAnswer why;
    if (!AddBlock(m_pool, *a, *b, &why)) {
        ShowAnswer(why);
        return;
    }
    QDialog::accept();
}
