#include "gui/pools/TFormAddPool.h"

#include "model/CheckDigitCalculator.h"
#include "model/svNumbers.h"
#include "gui/tools/TFormControlSum.h"
#include "base/svGlobals.h"
#include "store/svDBPula.h"
#include "store/svPoolView.h"
#include "gui/widgets/AnswerBox.h"
#include "gui/widgets/ListHelpers.h"
#include "ui_TFormAddPool.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>

TFormAddPool::TFormAddPool(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFormAddPool>())
{
    ui->setupUi(this);
    // Digits only; the limit counts digits, so a pasted number with blanks still fits.
    const std::pair<QLineEdit*, int> limits[] = {
        {ui->EdStarting, 22}, {ui->EdEnding, 22}, {ui->EdPrefix, 13}, {ui->EdPoczatek, 8}, {ui->EdKoniec, 8}};
    for (const auto& [edit, max] : limits) {
        edit->setMaxLength(32767);
        edit->setValidator(new TDigitsValidator(max, edit));
    }
    for (QLineEdit* edit : {ui->EdStarting, ui->EdEnding}) {
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(edit, &QWidget::customContextMenuRequested, this, [this, edit](const QPoint& at) { numberMenu(edit, at); });
    }
    // The counters and the description follow every change, typed, pasted or set.
    for (QLineEdit* edit : {ui->EdStarting, ui->EdEnding})
        connect(edit, &QLineEdit::textChanged, this, &TFormAddPool::showRange);
    OnLeaveEnter(ui->EdStarting, [this] { LeaveNumber(ui->EdStarting); });
    OnLeaveEnter(ui->EdEnding, [this] { LeaveNumber(ui->EdEnding); }, [this] { EnterEnding(); });
    for (QLineEdit* edit : {ui->EdPrefix, ui->EdPoczatek, ui->EdKoniec})
        OnLeaveEnter(edit, [this, edit] { LeavePrefixTab(edit); });
    connect(ui->BOk, &QPushButton::clicked, this, &TFormAddPool::accept);
    connect(ui->BAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    ui->PageControl->setCurrentIndex(0);
    showRange();
    ui->EdStarting->setFocus();
}

TFormAddPool::~TFormAddPool()
{
    StopLeaveEnter(this);
}

QString TFormAddPool::First() const
{
    return TrimBlanks(ui->EdStarting->text());
}

QString TFormAddPool::Last() const
{
    return TrimBlanks(ui->EdEnding->text());
}

void TFormAddPool::LeaveNumber(QLineEdit* edit)
{
    const QString completed = CompleteCheckDigit(edit->text());
    if (completed != edit->text())
        edit->setText(completed);
    showRange();
}

void TFormAddPool::EnterEnding()
{
    const QString first = ui->EdStarting->text();
    if (!TrimBlanks(ui->EdEnding->text()).isEmpty() || first.size() <= 21)
        return;
    ui->EdEnding->setText(first);
    // All of it selected (after Qt's own handling of the entry): the end number of the NFZ letter,
    // typed or pasted whole, replaces the copy instead of running on after its constant part.
    QTimer::singleShot(0, ui->EdEnding, [edit = ui->EdEnding] { edit->selectAll(); });
}

void TFormAddPool::LeavePrefixTab(QLineEdit* left)
{
    // Leaving an empty field changes nothing: tab 1 keeps what was typed there.
    if (left->text().isEmpty())
        return;
    const QString prefix = ui->EdPrefix->text();
    if (prefix.isEmpty())
        return;
    if (!ui->EdPoczatek->text().isEmpty())
        ui->EdStarting->setText(CompleteCheckDigit(prefix + ui->EdPoczatek->text()));
    if (!ui->EdKoniec->text().isEmpty())
        ui->EdEnding->setText(CompleteCheckDigit(prefix + ui->EdKoniec->text()));
    showRange();
}

void TFormAddPool::showRange()
{
    const TRangeInfo info = DescribeRange(ui->EdStarting->text(), ui->EdEnding->text());
    ui->EdLiczba->setText(info.count);
    ui->EditRodzaj->setText(info.kind);
    ui->EditNfz->setText(info.branch);
    ui->EditKategoriaDost->setText(info.category);
    ui->EditUmowa->setText(info.contract);
    ui->LabelStartChars->setText(QString::number(ui->EdStarting->text().size()));
    ui->LabelStopChars->setText(QString::number(ui->EdEnding->text().size()));
    ui->LabelStartExtractNum->setText(info.firstSerial);
    ui->LabelStopExtractNum->setText(info.lastSerial);
}

void TFormAddPool::numberMenu(QLineEdit* edit, const QPoint& at)
{
    // The edit's own menu stays (paste a whole number); the two entries of the dialog follow.
    std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    menu->addSeparator();
    QAction* calculate = menu->addAction(QStringLiteral("Wylicz sumę kontrolną"));
    QAction* copy = menu->addAction(QStringLiteral("Kopiuj do schowka"));
    QAction* chosen = menu->exec(edit->mapToGlobal(at));
    if (chosen == calculate) {
        TFormControlSum calculator(this);
        // A whole number already ends in its check digit: it is worked out again, not appended,
        // under the rule of the number's kind (the 20-digit kinds keep the 2007 rule).
        const QString body = CheckDigitBody(edit->text());
        calculator.SetRule2012(CheckDigitRule2012Of(body));
        calculator.SetNumber(body);
        calculator.exec();
        if (!edit->isReadOnly())
            edit->setText(calculator.NumberWithCheckDigit());
    } else if (chosen == copy) {
        QGuiApplication::clipboard()->setText(edit->selectedText());
    }
}

void TFormAddPool::accept()
{
    // Enter on the default button leaves no edit: the leave step runs here first.
    LeaveNumber(ui->EdStarting);
    LeaveNumber(ui->EdEnding);
    const TAnswer range = ValidateRange(First(), Last());
    if (!range.Ok()) {
        ShowAnswer(range, Ask::kTitleError);
        return;
    }
    const TAnswer overlap = CheckPoolOverlap(First(), Last());
    if (!overlap.Ok()) {
        ShowAnswer(overlap);
        return;
    }
    QDialog::accept();
}
