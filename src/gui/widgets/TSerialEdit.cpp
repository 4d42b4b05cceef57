/*
 * Implements a spin-like field whose value lives in m_value as an optional 64-bit serial, the line
 * edit's text being only a view of it. Typed text passes through validate, which strips everything
 * but ASCII digits and refuses values above the maximum, and then through textEdited, which takes
 * values that lie in the range. showValue writes the padded value back under m_showing, so that
 * writing is not read as typing. change is where every value is stored and valueChanged emitted.
 * With a number reader, validate turns a whole number into its serial, and editingFinished clears
 * the value and emits numberRefused for a number left untaken.
 */
#include "gui/widgets/TSerialEdit.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>

namespace
{
// Digits of the largest serial the field takes: qint64 has 19, the last of which cannot be any digit.
constexpr int kMaxTypedDigits = 18;
} // namespace

TSerialEdit::TSerialEdit(QWidget* parent)
    : QAbstractSpinBox(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    // textChanged also fires when showValue sets the text; textEdited ignores those through
    // m_showing.
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSerialEdit::textEdited);
    // Enter and leaving the field show the value as it is kept: padded, or moved into the range.
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
        QString text = lineEdit()->text();
        // Digits still in number form were not turned into a serial by validate, so the field
        // holds nothing and reports them.
        if (isNumberText(text)) {
            change(std::nullopt, true);
            showValue();
            emit numberRefused(text);
            return;
        }
        // fixup works on a copy, so textEdited is called by hand to store the corrected value
        // before showValue redraws it.
        fixup(text);
        if (text != lineEdit()->text())
            textEdited(text);
        showValue();
    });
}

void TSerialEdit::setRange(qint64 min, qint64 max)
{
    if (min > max)
        std::swap(min, max);
    m_min = min;
    m_max = max;
    // sizeHint measures the texts of both ends, so a new range can change the size.
    updateGeometry();
    // A value outside the new range moves to its nearer end, and counts as a change from code.
    if (m_value)
        change(std::clamp(*m_value, m_min, m_max), false);
    showValue();
}

void TSerialEdit::setValue(std::optional<qint64> value)
{
    if (value)
        value = std::clamp(*value, m_min, m_max);
    change(value, false);
    showValue();
}

void TSerialEdit::clear()
{
    setValue(std::nullopt);
}

void TSerialEdit::setNumberReader(int length, NumberReader reader)
{
    // Without a reader the length is 0, so isNumberText refuses every text by its size test.
    m_numberLength = reader ? length : 0;
    m_reader = std::move(reader);
}

bool TSerialEdit::isNumberText(const QString& digits) const
{
    if (!m_reader || digits.isEmpty() || digits.size() > m_numberLength)
        return false;
    // With range 0..9999 shown in 4 digits, "12345" is longer than any serial, so it is number
    // text; "0500" is not.
    return digits.size() > textFromValue(m_max).size() || digits.toLongLong() > m_max;
}

void TSerialEdit::setMinimumDigits(int digits)
{
    // At least one digit, so 0 still shows as "0".
    m_digits = std::max(1, digits);
    updateGeometry();
    showValue();
}

QString TSerialEdit::textFromValue(qint64 value) const
{
    // Longer values are not cut: with 4 digits, 7 gives "0007" and 123456 stays "123456".
    return QStringLiteral("%1").arg(value, m_digits, 10, QLatin1Char('0'));
}

QValidator::State TSerialEdit::validate(QString& input, int& pos) const
{
    // Blanks and separators of a pasted number go; the caret keeps its place among the digits.
    QString digits;
    // caret counts the digits before the old position: "12 34" with pos 3 gives digits "1234" and
    // caret 2.
    int caret = 0;
    for (int i = 0; i < input.size(); ++i) {
        if (input.at(i).isDigit() && input.at(i).unicode() < 128)
            digits.append(input.at(i));
        if (i < pos)
            caret = int(digits.size());
    }
    if (pos >= input.size())
        caret = int(digits.size());
    // Only a blank text means nothing chosen; text without a single digit is refused.
    if (digits.isEmpty())
        return input.isEmpty() ? QValidator::Acceptable : QValidator::Invalid;
    // A number of full length that the reader takes becomes the padded serial, with the caret at
    // its end; a shorter one, or one the reader refuses, stays as digits and is Intermediate.
    if (isNumberText(digits)) {
        const std::optional<qint64> serial =
            digits.size() == m_numberLength ? m_reader(digits) : std::nullopt;
        input = serial ? textFromValue(*serial) : digits;
        pos = serial ? int(input.size()) : caret;
        return serial ? QValidator::Acceptable : QValidator::Intermediate;
    }
    // Refused before toLongLong so that no text too long for qint64 is converted.
    if (digits.size() > kMaxTypedDigits)
        return QValidator::Invalid;
    input = digits;
    pos = caret;
    const qint64 v = digits.toLongLong();
    // Values below the minimum stay Intermediate, so with minimum 100 the keys "1", "5", "0" can
    // reach 150.
    if (v > m_max)
        return QValidator::Invalid;
    return v < m_min ? QValidator::Intermediate : QValidator::Acceptable;
}

void TSerialEdit::fixup(QString& input) const
{
    // A whole number is the reader's to take or refuse, never a value to correct.
    if (isNumberText(input))
        return;
    int pos = int(input.size());
    // An invalid or empty text is left alone, so a blank field still means nothing chosen.
    if (validate(input, pos) == QValidator::Invalid || input.isEmpty())
        return;
    // With minimum 100, a typed "5" becomes "0100".
    input = textFromValue(std::clamp(input.toLongLong(), m_min, m_max));
}

void TSerialEdit::stepBy(int steps)
{
    if (steps == 0)
        return;
    qint64 next;
    // From nothing, the first step up goes to the minimum and the first step down to the maximum.
    if (!m_value)
        next = steps > 0 ? m_min : m_max;
    else if (steps > 0)
        next = *m_value > m_max - steps ? m_max : *m_value + steps;
    else
        next = *m_value < m_min - steps ? m_min : *m_value + steps;
    // The bound is compared before adding, so the sum never passes the end: maximum 9999, value
    // 9998, five steps up gives 9999.
    change(next, true);
    showValue();
    // Everything is selected so that the next digit typed replaces the whole value.
    selectAll();
}

QAbstractSpinBox::StepEnabled TSerialEdit::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    if (!m_value)
        return StepUpEnabled | StepDownEnabled;
    StepEnabled e = StepNone;
    if (*m_value < m_max)
        e |= StepUpEnabled;
    if (*m_value > m_min)
        e |= StepDownEnabled;
    return e;
}

void TSerialEdit::focusOutEvent(QFocusEvent* event)
{
    QAbstractSpinBox::focusOutEvent(event);
    // The text is put back to the kept value once the base class has handled the leave.
    showValue();
}

QSize TSerialEdit::sizeHint() const
{
    ensurePolished();
    const QFontMetrics fm = fontMetrics();
    // The wider of the two padded ends, so every serial of the range fits.
    int w = std::max(fm.horizontalAdvance(textFromValue(m_max)), fm.horizontalAdvance(textFromValue(m_min)));
    w += 2 + 2 * fm.horizontalAdvance(QLatin1Char(' ')); // the caret and the edit's margins
    const int h = lineEdit()->sizeHint().height();
    QStyleOptionSpinBox opt;
    initStyleOption(&opt);
    // The style adds the frame and the buttons around the text area.
    return style()->sizeFromContents(QStyle::CT_SpinBox, &opt, QSize(w, h), this);
}

QSize TSerialEdit::minimumSizeHint() const
{
    // Equal to the hint, so a layout never cuts off digits.
    return sizeHint();
}

QVariant TSerialEdit::valueVariant() const
{
    return m_value ? QVariant(qlonglong(*m_value)) : QVariant();
}

void TSerialEdit::setValueVariant(const QVariant& value)
{
    bool ok = false;
    const qlonglong v = value.toLongLong(&ok);
    // Set from outside the program (assistive technology): it counts as the user's change.
    const std::optional<qint64> next = ok ? std::optional<qint64>(std::clamp<qint64>(v, m_min, m_max)) : std::nullopt;
    change(next, true);
    showValue();
}

void TSerialEdit::change(std::optional<qint64> value, bool byUser)
{
    // An equal value emits nothing, so valueChanged follows real changes only.
    if (value == m_value)
        return;
    m_value = value;
    update();
    emit valueChanged(byUser);
}

void TSerialEdit::showValue()
{
    const QString text = m_value ? textFromValue(*m_value) : QString();
    // Left alone when it already matches, which keeps the caret and the selection where they are.
    if (lineEdit()->text() == text)
        return;
    m_showing = true;
    lineEdit()->setText(text);
    m_showing = false;
}

void TSerialEdit::textEdited(const QString& text)
{
    if (m_showing)
        return;
    // Blank text, or text in number form, holds nothing until the reader takes it.
    if (text.isEmpty() || isNumberText(text)) {
        change(std::nullopt, true);
        return;
    }
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    // A value below the minimum is still being typed; it counts once it lies in the range.
    if (ok && v >= m_min && v <= m_max)
        change(v, true);
}
