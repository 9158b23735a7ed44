// Accessible names: every widget that can take the focus has a name a
// screen reader can say, in the UI language. The test walks Qt's
// accessibility tree (QAccessible) of each page of the main window and of
// every dialog that a menu command opens (each menu item triggered on each
// page, every dialog it runs answered by a walk and Cancel), and of the
// grids' in-place editors, in English and in Chinese.
#include "tests/support/MainWindowTestSupport.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>

#include <set>

#include "texts/MenuTexts.h"
#include "ui/qt/camtable/CameraTablePage.h"
#include "ui/qt/grid/EditableGrid.h"
#include "ui/qt/pages/CameraListPage.h"
#include "ui/qt/pages/ControllerListPage.h"
#include "ui/qt/widgets/WaitDialog.h"
#include "tests/support/GridDriver.h"

using namespace korvo;
using korvotest::WindowRun;

namespace {

bool Focusable(const QWidget* widget)
{
    // A spin box's text field is the spin box to a screen reader, which says
    // the spin box's name and value.
    if (qobject_cast<const QAbstractSpinBox*>(widget->parentWidget()) != nullptr) {
        return false;
    }
    return widget->focusPolicy() != Qt::NoFocus && widget->isVisible();
}

QString Describe(const QWidget* widget)
{
    return QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') +
           (widget->objectName().isEmpty() ? QStringLiteral("(no object name)") : widget->objectName());
}

// Walks the accessibility tree below iface; a focusable widget without a
// name is added to nameless, a named one to named (its name). An item
// view's children are its cells (their text is the cell's): not descended.
void Walk(QAccessibleInterface* iface, QStringList& nameless, QMultiMap<QString, QString>& named,
          std::set<const QWidget*>& reached, int depth = 0)
{
    if (iface == nullptr || !iface->isValid() || depth > 64) {
        return;
    }
    auto* widget = qobject_cast<QWidget*>(iface->object());
    if (widget != nullptr) {
        reached.insert(widget);
        if (Focusable(widget)) {
            // Qt on Linux gives a choice list's current text as its name (the
            // name set is said through a relation; on Windows it is the name):
            // the name set counts.
            auto* choice = qobject_cast<QComboBox*>(widget);
            const QString name =
                (choice != nullptr ? choice->accessibleName() : iface->text(QAccessible::Name)).trimmed();
            if (name.isEmpty()) {
                nameless.push_back(Describe(widget));
            } else {
                named.insert(Describe(widget), name);
            }
        }
        if (qobject_cast<QAbstractItemView*>(widget) != nullptr) {
            return;
        }
    }
    for (int i = 0; i < iface->childCount(); ++i) {
        Walk(iface->child(i), nameless, named, reached, depth + 1);
    }
}

struct WalkResult {
    QStringList nameless;
    QMultiMap<QString, QString> named;
};

// The tree of a window; widgets the tree does not reach (an editor laid
// over a cell) are asked for their own interface.
WalkResult WalkWindow(QWidget* window)
{
    WalkResult result;
    std::set<const QWidget*> reached;
    Walk(QAccessible::queryAccessibleInterface(window), result.nameless, result.named, reached);
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (reached.count(widget) == 0 && Focusable(widget) && widget->window() == window) {
            std::set<const QWidget*> more;
            Walk(QAccessible::queryAccessibleInterface(widget), result.nameless, result.named, more);
            reached.insert(more.begin(), more.end());
        }
    }
    return result;
}

}  // namespace

class TestAccessibleNames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_dialogs.Install(); }
    void cleanup() { m_dialogs.Remove(); }

    void everyFocusableWidgetHasAName_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Chinese") << "cn";
    }

    void everyFocusableWidgetHasAName()
    {
        QFETCH(QString, language);
        const UiLanguage uiLanguage = language == QStringLiteral("cn") ? UiLanguage::Chinese : UiLanguage::English;
        WindowRun run(korvotest::Simulated(language.toStdString()));
        QVERIFY(run.initialized);
        QVERIFY(korvotest::WaitUntil([&] { return korvotest::Controllers(*run).size() == 6; }));
        QVERIFY(korvotest::WaitUntil([&] { return run->CameraPage()->RowCount() == 6; }));

        QStringList nameless;
        QStringList where;
        QMultiMap<QString, QString> named;
        const auto take = [&](const QString& place, const WalkResult& walked) {
            where.push_back(place);
            for (const QString& widget : walked.nameless) {
                nameless.push_back(place + QStringLiteral(": ") + widget);
            }
            for (auto it = walked.named.begin(); it != walked.named.end(); ++it) {
                named.insert(place + QStringLiteral(": ") + it.key(), it.value());
            }
        };
        // Every dialog a command runs is walked while it is open, then cancelled.
        int dialogsWalked = 0;
        const auto walkDialogs = [&](const QString& page) {
            for (int i = 0; i < 8; ++i) {
                m_dialogs->QueueDialogAnswer([&, page](QDialog& dialog) -> int {
                    dialog.show();
                    korvotest::Settle(20);
                    take(page + QStringLiteral(" / ") + QString::fromLatin1(dialog.metaObject()->className()),
                         WalkWindow(&dialog));
                    ++dialogsWalked;
                    return korvotest::ScriptedDialogService::PressCancel(dialog);
                });
            }
        };

        for (int tab = 0; tab < 3; ++tab) {
            run->TabBar()->setCurrentIndex(tab);
            korvotest::Settle(100);
            ListPage* page = tab == 0 ? static_cast<ListPage*>(run->CameraPage())
                           : tab == 1 ? static_cast<ListPage*>(run->ControllerPage())
                                      : static_cast<ListPage*>(run->TablePage());
            QVERIFY(korvotest::WaitUntil([&] { return page->RowCount() > 1; }));
            page->SetRowChecked(0, true);
            page->SetRowChecked(1, true);
            korvotest::Settle(50);
            const QString place = run->TabBar()->tabText(tab);
            take(place, WalkWindow(run.window.get()));

            // The grid's in-place editor of each editable column.
            EditableGrid* grid = page->Grid();
            for (int column = 1; column < grid->columnCount(); ++column) {
                korvotest::DoubleClick(*grid, 1, column);
                korvotest::Settle(20);
                for (QWidget* editor : grid->findChildren<QWidget*>()) {
                    if (editor->isVisible() && editor->hasFocus()) {
                        take(place + QStringLiteral(" / editor of column %1").arg(column), WalkWindow(run.window.get()));
                        QTest::keyClick(editor, Qt::Key_Escape);
                        break;
                    }
                }
                korvotest::Settle(20);
            }

            // Each command of the menus, on this page (Exit and the file
            // dialogs' commands left out: the file dialogs are the system's).
            walkDialogs(place);
            for (QMenu* menu : run->Popups()) {
                Q_EMIT menu->aboutToShow();
                for (QAction* action : menu->actions()) {
                    const int id = action->data().toInt();
                    if (action->isSeparator() || !action->isEnabled() || id == ID_APP_EXIT || id == ID_FILE_IMPORT ||
                        id == ID_FILE_EXPORT || id == ID_EDIT_APPLY || id == ID_EDIT_REFRESH) {
                        continue;
                    }
                    action->trigger();
                    korvotest::Settle(100);
                }
            }
        }
        // The wait window.
        {
            WaitDialog wait(run.window.get(), nullptr, nullptr);
            wait.SetMessage(korvotest::Utf8(TextId::GettingConfigurations));
            wait.show();
            take(QStringLiteral("wait"), WalkWindow(&wait));
            wait.hide();
        }

        nameless.removeDuplicates();
        for (const QString& line : nameless) {
            qWarning("nameless: %s", qPrintable(line));
        }
        QVERIFY2(nameless.isEmpty(), qPrintable(QStringLiteral("%1 focusable widgets without a name").arg(nameless.size())));
        QVERIFY2(dialogsWalked >= 6, qPrintable(where.join(QStringLiteral(", "))));
        // The names say what the control is, in the UI language: the grids,
        // the controller choice, the MAC field, the address fields' numbers,
        // the filter fields.
        const auto text = [&](TextId id) { return QString::fromUtf8(LoadText(id, uiLanguage)); };
        const QString rangeFrom = text(TextId::AccessibleIpRangeFrom);
        const struct {
            QString widget;  // class and object name, as Describe gives them
            QString name;
        } expected[] = {
            {QStringLiteral("korvo::EditableGrid listGrid"), text(TextId::CameraListLabel)},
            {QStringLiteral("korvo::EditableGrid listGrid"), text(TextId::ControllerListLabel)},
            {QStringLiteral("korvo::EditableGrid listGrid"), text(TextId::CameraTableTab)},
            {QStringLiteral("QComboBox tableControllerChoice"), text(TextId::ControllerTab)},
            {QStringLiteral("QLineEdit tableMacText"), text(TextId::MacAddress)},
            {QStringLiteral("QLineEdit tableNameFilterEdit"), text(TextId::AccessibleNameFilter)},
            {QStringLiteral("QLineEdit tableIpEndEdit"), text(TextId::AccessibleIpFilterEnd)},
            {QStringLiteral("QLineEdit field0"),
             text(TextId::AccessibleAddressPart).replace(QStringLiteral("%s"), rangeFrom).replace(QStringLiteral("%d"), QStringLiteral("1"))},
            {QStringLiteral("QLineEdit field3"),
             text(TextId::AccessibleAddressPart).replace(QStringLiteral("%s"), rangeFrom).replace(QStringLiteral("%d"), QStringLiteral("4"))},
            {QStringLiteral("QLineEdit siteFilterText"), text(TextId::AccessibleFindingsFilter)},
            {QStringLiteral("korvo::InPlaceLineEdit gridLineEdit"), text(TextId::Name)},
            {QStringLiteral("QLineEdit listFilterEdit"), text(TextId::FilterBoxName)},
            {QStringLiteral("QLineEdit renamePatternEdit"), text(TextId::RenamePatternName)},
        };
        for (const auto& want : expected) {
            bool found = false;
            for (auto it = named.begin(); it != named.end() && !found; ++it) {
                found = it.key().endsWith(QStringLiteral(": ") + want.widget) && it.value() == want.name;
            }
            QVERIFY2(found, qPrintable(want.widget + QStringLiteral(" named ") + want.name));
        }
    }

private:
    korvotest::TestDialogs m_dialogs;
};

KORVO_WINDOW_TEST_MAIN(TestAccessibleNames)
#include "test_accessible_names.moc"
