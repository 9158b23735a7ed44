// Qt's own texts in the UI language: the start-up loads Qt's translation for
// the Language setting, so a message box's standard buttons and the file
// dialog read in Chinese in the Chinese UI, and in English otherwise.
#include "ui/qt/app/Application.h"
#include "ui/qt/app/QtTranslation.h"

#include "tests/support/ShellTestSupport.h"
#include "files/FileOperation.h"
#include "texts/StringTable.h"
#include "ui/qt/platform/DialogService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using korvo::Application;
using korvo::UiLanguage;

namespace {

// What a person sees on the buttons of a box or dialog, in order.
QStringList ButtonTexts(QWidget* dialog)
{
    QStringList texts;
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(dialog) && !button->text().isEmpty()) {
            texts.push_back(button->text());
        }
    }
    texts.sort();
    return texts;
}

// The standard OK / Cancel box of the real dialog service, read while it is
// open and then closed with Cancel.
QStringList OkCancelBoxButtons()
{
    QStringList seen;
    QTimer::singleShot(0, [&seen]() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        seen = ButtonTexts(box);
        box->button(QMessageBox::Cancel)->click();
    });
    platform::DialogService service;
    service.MessageBox(nullptr, QStringLiteral("?"), platform::MsgBoxButtons::OkCancel,
                       platform::MsgBoxIcon::Exclamation);
    return seen;
}

// The widget file dialog's buttons and labels, as an Open dialog shows them.
QStringList FileDialogTexts()
{
    QFileDialog dialog(nullptr, QStringLiteral("?"), QDir::tempPath());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList texts = ButtonTexts(&dialog);
    if (auto* box = dialog.findChild<QDialogButtonBox*>()) {
        for (QAbstractButton* button : box->buttons()) {
            texts.push_back(button->text());
        }
    }
    return texts;
}

class StandIn : public QDialog {};

class NullTarget : public platform::MessageTarget {
public:
    bool Post(unsigned, platform::WParam, platform::LParam) override { return false; }
    platform::LResult Send(unsigned, platform::WParam, platform::LParam) override { return 0; }
};

}  // namespace

class TestQtTranslation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        korvo::InstallQtTranslation(UiLanguage::English);
        korvo::SetUiLanguage(UiLanguage::English);
        korvo::FileOperation::SetProgramFolderOverride("");
    }

    void standardButtonsInTheUiLanguage_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("fileDialogOpen");
        // Sorted as ButtonTexts sorts them.
        QTest::newRow("Chinese") << QByteArray("cn") << QStringList{QStringLiteral("取消"), QStringLiteral("确定")}
                                 << QStringLiteral("打开(&O)");
        QTest::newRow("English") << QByteArray("en") << QStringList{QStringLiteral("Cancel"), QStringLiteral("OK")}
                                 << QStringLiteral("&Open");
    }

    // Through the program's start-up: the Language setting decides.
    void standardButtonsInTheUiLanguage()
    {
        QFETCH(QByteArray, setting);
        QFETCH(QStringList, buttons);
        QFETCH(QString, fileDialogOpen);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        korvo::FileOperation::SetProgramFolderOverride(dir.path().toStdString() + "/");
        const QString path = dir.filePath(QStringLiteral("KorvoIPSetup.ini"));
        QVERIFY(korvotest::WriteFile(path, "[Language]\r\nLanguage=" + setting + "\r\n"));
        Application app;
        app.SetSettingsPathForTesting(path.toStdString());
        QStringList boxButtons;
        QStringList fileDialog;
        NullTarget target;
        char name[] = "KorvoIPSetup";
        char* argv[] = {name, nullptr};
        const int status = app.Run(1, argv, [&]() {
            auto window = std::make_unique<StandIn>();
            StandIn* raw = window.get();
            korvo::MainWindowParts parts;
            parts.window = std::move(window);
            parts.target = &target;
            parts.initialize = [&, raw]() {
                QTimer::singleShot(0, raw, [&, raw]() {
                    boxButtons = OkCancelBoxButtons();
                    fileDialog = FileDialogTexts();
                    raw->done(0);
                });
                return true;
            };
            return parts;
        });
        QCOMPARE(status, 0);
        QCOMPARE(boxButtons, buttons);
        QVERIFY2(fileDialog.contains(fileDialogOpen), qPrintable(fileDialog.join(QStringLiteral(" | "))));
    }

    // The file is found where the program looks (the package's dependency
    // qt6-translations-l10n on Debian, the folder beside the program on
    // Windows); English loads nothing.
    void translationFileIsFound()
    {
        const QString chinese = korvo::InstallQtTranslation(UiLanguage::Chinese);
        QVERIFY2(!chinese.isEmpty(), qPrintable(QStringLiteral("qtbase_zh_CN.qm is in none of ") +
                                                korvo::QtTranslationFolders().join(QStringLiteral(", "))));
        QVERIFY(chinese.endsWith(QStringLiteral("qtbase_zh_CN.qm")));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
        // Back to English: the translation installed before is taken away.
        QCOMPARE(korvo::InstallQtTranslation(UiLanguage::English), QString());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }
};

KORVO_WINDOW_TEST_MAIN(TestQtTranslation)
#include "test_qt_translation.moc"
