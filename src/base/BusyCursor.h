// The busy cursor (arrow with hourglass) for the length of a scope. Without a GUI application
// (CLI, core tests) it does nothing. Pause() gives the normal cursor back for a box shown in
// between; Resume() takes the busy one again.
#pragma once

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

class BusyCursor
{
public:
    BusyCursor() { Resume(); }
    ~BusyCursor() { Pause(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    void Pause()
    {
        if (m_set)
            QGuiApplication::restoreOverrideCursor();
        m_set = false;
    }
    void Resume()
    {
        if (!m_set && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
            m_set = true;
        }
    }

private:
    bool m_set = false;
};
