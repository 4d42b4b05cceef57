// "Zablokuj numery": choosing a range of a pool's serials to block. OK stores the block through
// AddBlock, whose checks are the only ones: the dialog stays open on the store's refusal. Beside
// each serial stands the whole number as printed, and a serial field takes the whole number of a
// form of the pool too: the doctor holding a spoiled form reads that number, not its serial.
#pragma once

#include "model/svPoolNumber.h"
#include "store/svDBPula.h"

#include <QDialog>

#include <memory>

namespace Ui
{
class TFormPulaBlokada;
}

class TFormPulaBlokada : public QDialog
{
    Q_OBJECT
public:
    TFormPulaBlokada(const TPulaData& pool, QWidget* parent = nullptr);
    ~TFormPulaBlokada() override;

    // The chosen first and last serial; 0 while nothing is chosen.
    qint64 First() const;
    qint64 Last() const;
    void accept() override;

private:
    void showCount();
    void warnOnOrder();
    void warnForeignNumber();
    std::unique_ptr<Ui::TFormPulaBlokada> ui;
    TPulaData m_pool;
};

inline const QString kBlockNothingChosenMessage = QStringLiteral("wybierz numer początkowy i końcowy zakresu");
