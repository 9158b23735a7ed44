// The main window's keys beyond its menus: between the tabs, and to the
// shown list's filter box; and Edit > Rename ticked rows....
#include "ui/qt/mainwindow/MainWindow.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTabBar>

#include "ui/qt/pages/CameraListPage.h"
#include "ui/qt/pages/ControllerListPage.h"

namespace korvo {

void MainWindow::InstallKeys()
{
    const struct {
        QKeySequence key;
        int step;
    } tabKeys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
        // Shift+Tab arrives as Backtab on most systems.
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
    };
    for (const auto& tabKey : tabKeys) {
        auto* shortcut = new QShortcut(tabKey.key, this);
        const int step = tabKey.step;
        connect(shortcut, &QShortcut::activated, this, [this, step] { StepTab(step); });
    }
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] { FocusFilter(); });
}

void MainWindow::StepTab(int step)
{
    const int count = m_tab->count();
    if (count == 0) {
        return;
    }
    m_tab->setCurrentIndex((m_tab->currentIndex() + step + count) % count);
}

void MainWindow::FocusFilter()
{
    if (m_activePage == m_cameraPage || m_activePage == m_controllerPage) {
        static_cast<DeviceListPage*>(m_activePage)->FocusFilter();
    }
}

void MainWindow::RenameTickedRows()
{
    if (m_activePage == m_cameraPage || m_activePage == m_controllerPage) {
        static_cast<DeviceListPage*>(m_activePage)->RenameTickedRows();
    }
}

}  // namespace korvo
