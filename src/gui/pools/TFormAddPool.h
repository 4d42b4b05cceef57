// "Nowa pula": typing in a new pool, by its two numbers or by a prefix with two serials. OK
// closes only for a valid range that meets no stored pool; the caller stores it.
#pragma once

#include <QDialog>

#include <memory>

class QLineEdit;
namespace Ui
{
class TFormAddPool;
}

class TFormAddPool : public QDialog
{
    Q_OBJECT
public:
    explicit TFormAddPool(QWidget* parent = nullptr);
    ~TFormAddPool() override;

    // The two numbers, trimmed.
    QString First() const;
    QString Last() const;

    // The steps the edits take when they are left or entered.
    void LeaveNumber(QLineEdit* edit);
    void EnterEnding();
    void LeavePrefixTab(QLineEdit* left);
    void accept() override;

private:
    void showRange();
    void numberMenu(QLineEdit* edit, const QPoint& at);

    std::unique_ptr<Ui::TFormAddPool> ui;
};
