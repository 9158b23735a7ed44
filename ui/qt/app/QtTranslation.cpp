#include "ui/qt/app/QtTranslation.h"

#include "files/DiagLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <memory>

namespace korvo {

namespace {

constexpr const char* kUnit = "KorvoIPSetup";

// The translator in use; owned by the application object, so it goes with it.
QPointer<QTranslator> g_installed;

}  // namespace

QString QtTranslationName(UiLanguage language)
{
    return language == UiLanguage::Chinese ? QStringLiteral("qtbase_zh_CN") : QString();
}

QStringList QtTranslationFolders()
{
    QStringList folders;
    if (QCoreApplication::instance() != nullptr) {
        folders.push_back(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")));
    }
    folders.push_back(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return folders;
}

QString InstallQtTranslation(UiLanguage language)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        return {};
    }
    if (g_installed != nullptr) {
        QCoreApplication::removeTranslator(g_installed);
        delete g_installed;
    }
    const QString name = QtTranslationName(language);
    if (name.isEmpty()) {
        return {};
    }
    auto translator = std::make_unique<QTranslator>(application);
    const QStringList folders = QtTranslationFolders();
    for (const QString& folder : folders) {
        if (translator->load(name, folder)) {
            const QString file = translator->filePath();
            QCoreApplication::installTranslator(translator.get());
            g_installed = translator.release();
            return file;
        }
    }
    const QByteArray searched = folders.join(QStringLiteral(", ")).toUtf8();
    WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "Qt's translation %s.qm was not found in %s",
                    name.toUtf8().constData(), searched.constData());
    return {};
}

}  // namespace korvo
