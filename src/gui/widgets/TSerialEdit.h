// A field for one serial value of a pool: spin-like, digits only, bounded to min..max.
//
// It stands where a list of every serial would be far too long (a pool may hold ten million
// numbers). The value is shown padded with zeros to at least minimumDigits() digits (4 unless
// set), as serials are shown elsewhere. The up and down keys, the buttons and the wheel step by
// one; a typed value takes effect at once when it lies in the range. A typed value below the
// minimum is kept as typed until the field is left, then it becomes the minimum; a keystroke
// that would go above the maximum is refused. Anything but digits in typed or pasted text is
// dropped.
//
// The field may hold nothing ("nothing chosen"): value() is then empty and the text is blank.
// Stepping from nothing goes to the minimum (up) or the maximum (down).
//
// valueChanged(byUser) follows every change of value(): byUser is true for typing, keys,
// buttons and the wheel, false for setValue, clear, setRange and the like called from code.
// Assistive technology reads and sets the value through the "value" property (an empty
// QVariant when nothing is chosen) and the range through "minimum" and "maximum".
//
// With a number reader the field takes a whole number as well (the number printed on a form,
// of which the serial is a part): up to the number's length, a text above the range or longer
// than its serials is kept as typed instead of refused at the key, the field holding nothing
// meanwhile; at the number's length the reader turns it into its serial, which the field then
// holds and shows. Left, or ended with Enter, while it holds a text the reader did not take, the
// field holds nothing and emits numberRefused.
#pragma once

#include <QAbstractSpinBox>
#include <QVariant>

#include <functional>
#include <optional>

class TSerialEdit : public QAbstractSpinBox
{
    Q_OBJECT
    Q_PROPERTY(QVariant value READ valueVariant WRITE setValueVariant NOTIFY valueChanged USER true)
    Q_PROPERTY(qlonglong minimum READ minimum)
    Q_PROPERTY(qlonglong maximum READ maximum)
public:
    explicit TSerialEdit(QWidget* parent = nullptr);

    // The range both ends included; min > max is turned round. A value outside it moves to its
    // nearer end.
    void setRange(qint64 min, qint64 max);
    qint64 minimum() const { return m_min; }
    qint64 maximum() const { return m_max; }

    std::optional<qint64> value() const { return m_value; }
    // Moved into the range; empty for "nothing chosen".
    void setValue(std::optional<qint64> value);
    void clear() override;

    void setMinimumDigits(int digits);
    int minimumDigits() const { return m_digits; }
    // The text shown for a value: decimal, zero-padded to minimumDigits().
    QString textFromValue(qint64 value) const;

    // The serial of a whole number of `length` digits, or nothing for a number it refuses.
    using NumberReader = std::function<std::optional<qint64>(const QString& digits)>;
    void setNumberReader(int length, NumberReader reader);

    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void stepBy(int steps) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void valueChanged(bool byUser);
    // The digits the field was left with, which the number reader did not take.
    void numberRefused(const QString& digits);

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QVariant valueVariant() const;
    void setValueVariant(const QVariant& value);
    void change(std::optional<qint64> value, bool byUser);
    void showValue();
    void textEdited(const QString& text);
    // Digits that are no serial of the range but may be a whole number, for a number reader.
    bool isNumberText(const QString& digits) const;

    qint64 m_min = 0;
    qint64 m_max = 9999;
    int m_digits = 4;
    std::optional<qint64> m_value;
    int m_numberLength = 0;
    NumberReader m_reader;
    bool m_showing = false; // the text is being set from the value, not typed
};
