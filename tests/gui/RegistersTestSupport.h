// What the register tests share: a fixture on a real store and the ways to drive the lists.
#pragma once

#include "UiTestSupport.h"

#include "base/svGlobals.h"
#include "gui/app/TFormMain.h"
#include "gui/widgets/svShellWidgets.h"
#include "store/svDB.h"
#include "store/svDBLeki.h"
#include "store/svDBPacjent.h"
#include "model/svRegisters.h"
#include "store/svSchema.h"
#include "support/TestSupport.h"
#include "gui/registers/TFormKartaLeku.h"
#include "gui/registers/TFormKartaPacj.h"
#include "gui/registers/TFormListaLekow.h"
#include "gui/registers/TFormListaPacj.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

// Collects one field of each patient through a pointer to member, keeping the row order, e.g.
// Column(rows, &TPacjent::nazwisko) gives the surnames.
inline QStringList Column(const QList<TPacjent>& rows, QString TPacjent::*field)
{
    QStringList out;
    for (const TPacjent& p : rows)
        out << p.*field;
    return out;
}

inline void ClickHeader(QTableView* view, int column)
{
    QHeaderView* header = view->horizontalHeader();
    // Aims at the middle of the column's section in viewport coordinates, which
    // sectionViewportPosition gives with the header's scroll offset applied.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

inline void DoubleClickRow(QTableView* view, int row)
{
    // Aims at the centre of the row's first cell: a single click selects the row, then a double
    // click follows, as a user would do it.
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// The controls a user can reach with the keyboard whose accessible name is empty.
inline QStringList Unnamed(QWidget* root)
{
    QStringList names;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        // Skips controls the Tab key cannot reach, controls hidden within root, Qt's own helpers
        // named "qt_..." and widgets without an object name, since the result lists object names.
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(root) || w->objectName().startsWith(QLatin1String("qt_"))
            || w->objectName().isEmpty())
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        // A control with no accessible interface counts as unnamed, and so does one whose name
        // holds only blanks.
        if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
            names << w->objectName();
    }
    return names;
}

class RegistersTest : public StoreUiTest
{
protected:
    // Saves a patient with a fixed address and birth date, so the rows differ only in name, branch
    // and PESEL; a failed save is recorded and the test goes on.
    TPacjent AddPatient(const char* imie, const char* nazwisko, const char* kch = "", const char* pesel = "")
    {
        TPacjent p;
        p.imie = QString::fromUtf8(imie);
        p.nazwisko = QString::fromUtf8(nazwisko);
        p.KCh = QString::fromUtf8(kch);
        p.pesel = QString::fromUtf8(pesel);
        p.miasto = QStringLiteral("Katowice");
        p.kodPocztowy = QStringLiteral("40-001");
        p.ulica = QStringLiteral("Mariacka");
        p.nrDomu = QStringLiteral("1");
        p.dataUr = QDate(1980, 1, 1);
        EXPECT_TRUE(SavePatient(p));
        return p;
    }
    // Five patients for sorting and filtering: two share the branch "12 Śląski", one surname is
    // lower-case, and one patient has no branch.
    void AddSomePatients()
    {
        AddPatient("Jan", "Kowalski", "12 Śląski");
        AddPatient("Anna", "Nowak", "06 Małopolski");
        AddPatient("Ewa", "kowalska", "01 Dolnośląski");
        AddPatient("Łucja", "Żak", "12 Śląski");
        AddPatient("Piotr", "Lis", "");
    }
};

template <typename T>
T* Get(QWidget* parent, const char* name)
{
    // Works like Child, but a missing widget is also recorded as a test failure.
    T* w = Child<T>(parent, name);
    EXPECT_TRUE(w) << name;
    return w;
}
