#include "Cli.h"
#include "Console.h"
#include "document/BundledFonts.h"
#include "util/RegionalSettings.h"

#include <QGuiApplication>
#include <QHashSeed>
#include <QTextStream>

#include <cstdio>

namespace {

QtMessageHandler g_qtHandler = nullptr;

// When the application starts, Qt looks for a Flatpak sandbox's marker in
// the session's runtime folder. Where no desktop session runs (cron, ssh, a
// service) XDG_RUNTIME_DIR is not set and Qt warns about the folder, though
// irvalta-cli uses none. Only that warning is dropped, and only while the
// application starts; everything else goes to Qt's handler.
void dropRuntimeFolderWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (g_qtHandler)
        g_qtHandler(type, context, message);
}

} // namespace

int main(int argc, char **argv)
{
    // The PDF writer lists a document's fonts in its hash order: a fixed seed
    // makes the same document come out byte for byte the same (the send
    // journal tells a changed document from one made again).
    QHashSeed::setDeterministicGlobalSeed();
    // Documents are laid out with the fonts' metrics, which need a GUI
    // application; irvalta-cli shows no window, so it never needs a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_qtHandler = qInstallMessageHandler(dropRuntimeFolderWarning);
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(g_qtHandler);
    irvalta::document::loadBundledFonts();
    // A scheduled run often has no locale at all: its documents must be the window's.
    irvalta::regional::useDocumentLocale();

    const auto outDevice = irvalta::cli::openStandardStream(stdout);
    const auto errDevice = irvalta::cli::openStandardStream(stderr);
    QTextStream out(outDevice.get());
    QTextStream err(errDevice.get());
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    return irvalta::cli::run(app.arguments().mid(1), out, err, irvalta::cli::outputIsTerminal());
}
