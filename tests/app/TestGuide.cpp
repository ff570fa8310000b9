#include "TestGuide.h"

#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>

// A page for each chapter, every link between pages and every picture found
// beside it, no link left pointing at the Markdown; the first page shown as
// a browser shows it (saved as guide-first-page.png under IRVALTA_SCREENSHOTS).
void TestGuide::everyPageLinkAndPictureIsThere()
{
    const QDir built(QStringLiteral(IRVALTA_BINARY_DIR "/docs/guia"));
    const QStringList chapters = QDir(QStringLiteral(IRVALTA_SOURCE_DIR "/docs/guia"))
                                     .entryList({QStringLiteral("*.md")}, QDir::Files);
    QVERIFY(chapters.contains(QStringLiteral("index.md")));
    static const QRegularExpression reference(QStringLiteral("(href|src)=\"([^\"#]*)"));
    for (const QString &chapter : chapters) {
        const QString page = built.filePath(QString(chapter).replace(QStringLiteral(".md"), QStringLiteral(".html")));
        QFile file(page);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(page));
        const QString html = QString::fromUtf8(file.readAll());
        QVERIFY2(html.contains(QStringLiteral("<h1>")), qPrintable(page));
        for (const QRegularExpressionMatch &m : reference.globalMatch(html)) {
            const QString target = m.captured(2);
            if (target.isEmpty() || target.contains(QLatin1Char(':')))
                continue; // a place in the page, or an address outside the guide
            QVERIFY2(!target.endsWith(QStringLiteral(".md")), qPrintable(chapter + QStringLiteral(": ") + target));
            QVERIFY2(built.exists(target), qPrintable(chapter + QStringLiteral(": ") + target));
            if (m.captured(1) == QLatin1String("src"))
                QVERIFY2(!QImage(built.filePath(target)).isNull(), qPrintable(target));
        }
    }

    QTextBrowser browser;
    browser.setSource(QUrl::fromLocalFile(built.filePath(QStringLiteral("index.html"))));
    QVERIFY(browser.toPlainText().startsWith(QStringLiteral("Guía de uso de Irvalta")));
    const QString folder = qEnvironmentVariable("IRVALTA_SCREENSHOTS");
    if (!folder.isEmpty()) {
        browser.resize(860, 1000);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        QDir().mkpath(folder);
        QVERIFY(browser.grab().save(QDir(folder).filePath(QStringLiteral("guide-first-page.png"))));
    }
}

IRVALTA_TEST(TestGuide)
