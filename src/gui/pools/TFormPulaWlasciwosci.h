// "Właściwości puli": what a pool holds and what was used of it; the blocks can be listed (and
// removed) from here. The dialog never saves "pula aktywna": the caller reads Active().
#pragma once

#include "store/svDBPula.h"

#include <QDialog>

#include <memory>

namespace Ui
{
class TFormPulaWlasciwosci;
}

class TFormPulaWlasciwosci : public QDialog
{
    Q_OBJECT
public:
    TFormPulaWlasciwosci(const TPulaData& pool, QWidget* parent = nullptr);
    ~TFormPulaWlasciwosci() override;

    // The pool as shown; Restricted follows the blocks removed in the list of blocks.
    const TPulaData& Pool() const { return m_pool; }
    bool Active() const;
    // Opens the list of blocks, then shows the pool's blocked count again.
    void ShowBlocks();

private:
    void showPool();
    // What became of the pool's numbers, from the register of issued prescriptions.
    void showAccounts();
    std::unique_ptr<Ui::TFormPulaWlasciwosci> ui;
    TPulaData m_pool;
};
