/*
 * Checks that loadFontsFrom counts only the font files it can load from a folder, using a copy of
 * an installed system font beside a .ttf that holds no font and the same real font under a .txt
 * name.
 */
#include "TestBundledFonts.h"

#include "TestFiles.h"
#include "TestRegistry.h"
#include "document/BundledFonts.h"

#include <QTemporaryDir>
#include <QTest>

// Only the .ttf and .otf files that are fonts count; a missing folder loads
// nothing.
void TestBundledFonts::loadsTheFontFilesOfTheFolder()
{
    const QString liberation = QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSerif-Italic.ttf");
    const QByteArray font = readAll(liberation);
    // Without that system font installed the test fails with a message instead of comparing
    // counts.
    QVERIFY2(!font.isEmpty(), "fonts-liberation is not installed");
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath(QStringLiteral("Serif-Italic.ttf")), font));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("roto.ttf")), "no es una fuente"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("LEEME.txt")), font));

    QCOMPARE(irvalta::document::loadFontsFrom(dir.filePath(QStringLiteral("no-existe"))), 0);
    // Of the three files, only the real font with a .ttf name is loaded.
    QCOMPARE(irvalta::document::loadFontsFrom(dir.path()), 1);
}

IRVALTA_TEST(TestBundledFonts)
