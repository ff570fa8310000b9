// The demo office's owner documents, made by irvalta-cli run as a process
// the way an office runs it.
#include "MakeDb.h"
#include "TestRegistry.h"
#include "mail/SendJournal.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <clocale>
#include <string>

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Runs irvalta-cli generate for `building` with the environment changed by
// `env` and the further `options`; gives its output when it fails.
QString generate(const QString &tables, const QString &building, const QString &out, const QStringList &env = {},
                 const QStringList &options = {})
{
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &pair : env)
        environment.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    cli.setProcessEnvironment(environment);
    cli.setWorkingDirectory(QFileInfo(out).path());
    cli.start(s(IRVALTA_CLI), QStringList{s("--db"), tables, s("generate"), building, s("--out"), out} + options);
    if (!cli.waitForFinished(300000))
        return s("irvalta-cli did not finish");
    if (cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0)
        return QString();
    return QString::fromUtf8(cli.readAllStandardOutput() + cli.readAllStandardError());
}

// The text of a PDF, or of its pages from `first` on.
QString pdfText(const QString &pdf, int first = 1)
{
    QProcess pdftotext;
    pdftotext.start(s("pdftotext"), {s("-layout"), s("-f"), QString::number(first), pdf, s("-")});
    pdftotext.waitForFinished(60000);
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// The headings that open the sections of an owner's document, cover to
// closing footer, in the order the sections are appended: the cover, the
// salary receipts, the salaries and contributions sheet, the paid expenses,
// the four statements, the lawsuits, the notes, the apportionment sheets,
// the payment methods, the slip (the demo template's heading) and the
// closing footer's credit line.
const char *const kSectionHeadings[] = {
    "IRVALTA",
    "REMUNERACIONES AL PERSONAL Y CARGAS SOCIALES",
    "REMUNERACIONES",
    "PAGOS DEL PERIODO POR SUMINISTROS, SERVICIOS, ABONOS Y SEGUROS",
    "ESTADO FINANCIERO",
    "RESUMEN DE MOVIMIENTOS DE OTRAS CUENTAS",
    "RESUMEN DE MOVIMIENTOS BANCARIOS",
    "ESTADO PATRIMONIAL",
    "DATOS DE JUICIOS",
    "NOTAS",
    "ESTADOS DE CUENTAS Y PRORRATEO",
    "FORMAS DE PAGO",
    "EXPENSAS COMUNES - BOLETA DE PAGO",
    "Generado con Irvadoc - Irvalta",
};

// The first heading that `text` does not hold after the heading before it;
// empty when every heading stands in its order.
QString headingsOutOfOrder(const QString &text)
{
    const QString flat = text.simplified();
    qsizetype from = 0;
    for (const char *heading : kSectionHeadings) {
        const qsizetype at = flat.indexOf(s(heading), from);
        if (at < 0)
            return s(heading);
        from = at + qsizetype(qstrlen(heading));
    }
    return QString();
}

bool argentineLocaleInstalled()
{
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const bool installed = std::setlocale(LC_NUMERIC, "es_AR.UTF-8") != nullptr;
    std::setlocale(LC_NUMERIC, previous.c_str());
    return installed;
}

} // namespace

class TestDemoOffice : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(s("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is needed");
        QVERIFY2(!QStandardPaths::findExecutable(s("qpdf")).isEmpty(), "qpdf is needed (scripts/setup-debian)");
        QVERIFY(m_dir.isValid());
        const irvalta::Status built = irvalta::makedb::buildFromFile(s(IRVALTA_SOURCE_DIR "/demo/office.txt"),
                                                                     tables());
        QVERIFY2(built, qPrintable(built.error()));
        // The slip templates, where the demo's IrvaMailer.db names them from
        // the working folder.
        QVERIFY(QDir(m_dir.path()).mkdir(s("demo")));
        for (const char *slip : {"Boleta.QR2", "BoletaRV.QR2"})
            QVERIFY(QFile::copy(s(IRVALTA_SOURCE_DIR "/demo/") + s(slip), m_dir.filePath(s("demo/") + s(slip))));
    }

    // On an Argentine machine the C library writes numbers with a decimal
    // comma (LC_ALL=es_AR.UTF-8 with the locale installed). The documents
    // must be those made with the same regional settings while the C library
    // stays in its own locale (its locale files hidden with LOCPATH): no
    // number text of the program may go through the C library's locale.
    void argentineMachineWritesTheSameNumbers()
    {
        QVERIFY2(argentineLocaleInstalled(), "the es_AR.UTF-8 locale is not installed (scripts/setup-debian makes it)");
        const QStringList argentine{s("LC_ALL=es_AR.UTF-8"), s("LANG=es_AR.UTF-8")};
        const QString office = m_dir.filePath(s("oficina"));
        const QString reference = m_dir.filePath(s("referencia"));
        QString failure = generate(tables(), s("12"), office, argentine);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        failure = generate(tables(), s("12"), reference,
                           argentine + QStringList{s("LOCPATH=") + m_dir.filePath(s("nada"))});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        const QString settlement = s("/12/ABRIL 2024/");
        const QStringList pdfs = QDir(office + settlement).entryList({s("*.pdf")}, QDir::Files, QDir::Name);
        QCOMPARE(pdfs.size(), 10);
        static const QRegularExpression doubledSeparator(s("\\d[.,]{2}\\d"));
        static const QRegularExpression percentage(s("\\d+,\\d{4}%"));
        for (const QString &pdf : pdfs) {
            const QString text = pdfText(office + settlement + pdf);
            QVERIFY2(percentage.match(text).hasMatch(), qPrintable(pdf));
            QVERIFY2(!doubledSeparator.match(text).hasMatch(),
                     qPrintable(pdf + s(": ") + doubledSeparator.match(text).captured()));
            QCOMPARE(text, pdfText(reference + settlement + pdf));
        }
    }

    // Every building the program lists makes its owners' documents: each
    // column count and rounding, so each member of the apportionment sheet.
    void everyBuildingMakesItsDocuments()
    {
        const QString out = m_dir.filePath(s("consorcios"));
        const QStringList buildings = listedBuildings();
        QCOMPARE(buildings, s("12 27 31 34 38 41 45 52 58 63 70").split(u' '));
        for (const QString &building : buildings) {
            const QString failure = generate(tables(), building, out);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            const QDir folder(out + u'/' + building + s("/ABRIL 2024"));
            QVERIFY2(!folder.entryList({s("*.pdf")}, QDir::Files).isEmpty(), qPrintable(building));
        }
    }

    // Every owner's last page holds his slip, or its last part, above the
    // closing footer: never the footer alone. Building 27's documents are
    // four pages: the cover with the paid expenses and the statements, the
    // note with its notice at the foot of the second, then the ordinary
    // account's apportionment sheet, which always starts a page, with the
    // payment methods and the summary slip below, which runs on to the fourth.
    void slipsEndOnTheFootersPage()
    {
        const QString out = m_dir.filePath(s("paginas"));
        for (const char *code : {"12", "27"}) {
            const QString building = s(code);
            const QString failure = generate(tables(), building, out);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            const QDir folder(out + u'/' + building + s("/ABRIL 2024"));
            const QStringList pdfs = folder.entryList({s("*.pdf")}, QDir::Files, QDir::Name);
            QVERIFY(!pdfs.isEmpty());
            for (const QString &pdf : pdfs) {
                const QString path = folder.filePath(pdf);
                const int pages = pageCount(path);
                if (building == s("27"))
                    QCOMPARE(pages, 4);
                QVERIFY2(pdfText(path, pages).contains(s("TALÓN PARA EL BANCO")), qPrintable(pdf));
            }
        }
    }

    // The amount in words states what the slip asks to pay: an owner in
    // credit pays nothing ("A pagar 1er. vto. $ 0,00"), and the words of
    // nothing are empty, never the credit's amount.
    void wordsStateTheAmountToPay()
    {
        const QString out = m_dir.filePath(s("palabras"));
        // The amount in the machine's currency format: only its digits count.
        const QRegularExpression toPay(s("A pagar 1er\\. vto\\.\\D*([-\\d.,]+)"));
        const QRegularExpression words(s("Son pesos:(.*)"));
        int nothingToPay = 0;
        for (const char *code : {"12", "27"}) {
            const QString failure = generate(tables(), s(code), out);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            const QDir folder(out + u'/' + s(code) + s("/ABRIL 2024"));
            for (const QString &pdf : folder.entryList({s("*.pdf")}, QDir::Files, QDir::Name)) {
                const QString text = pdfText(folder.filePath(pdf));
                const QRegularExpressionMatch amount = toPay.match(text);
                const QRegularExpressionMatch said = words.match(text);
                QVERIFY2(amount.hasMatch() && said.hasMatch(), qPrintable(pdf));
                const QString stated = said.captured(1).trimmed();
                if (amount.captured(1).remove(QRegularExpression(s("[^1-9]"))).isEmpty()) {
                    ++nothingToPay;
                    QVERIFY2(stated.isEmpty(), qPrintable(pdf + s(": ") + stated));
                } else {
                    QVERIFY2(stated.endsWith(s("PESOS")) || stated.endsWith(s("CTVS.")),
                             qPrintable(pdf + s(": ") + stated));
                }
            }
        }
        // The demo office has owners in credit.
        QVERIFY(nothingToPay > 0);
    }

    // The same settlement made again, a second later, gives documents that the
    // send journal takes for the same: nothing but the creation time differs,
    // so owners already sent are not shown as changed.
    void documentsMadeAgainHashTheSame()
    {
        const QString first = m_dir.filePath(s("primera"));
        const QString second = m_dir.filePath(s("segunda"));
        QString failure = generate(tables(), s("27"), first);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QThread::msleep(1100);
        failure = generate(tables(), s("27"), second);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QString settlement = s("/27/ABRIL 2024/");
        const QStringList pdfs = QDir(first + settlement).entryList({s("*.pdf")}, QDir::Files, QDir::Name);
        QCOMPARE(pdfs.size(), 4);
        for (const QString &pdf : pdfs) {
            const QByteArray hash = irvalta::mail::sendjournal::fileHash(first + settlement + pdf);
            QVERIFY(!hash.isEmpty());
            QVERIFY2(hash == irvalta::mail::sendjournal::fileHash(second + settlement + pdf), qPrintable(pdf));
        }
    }

    // An owner's document holds every section in its order, cover to closing
    // footer: building 12 has them all (staff, lawsuits, a note, two
    // accounts due together, an account with a branch, a slip).
    void sectionsInTheirOrder()
    {
        const QString out = m_dir.filePath(s("orden"));
        const QString failure = generate(tables(), s("12"), out);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QDir folder(out + s("/12/ABRIL 2024"));
        const QStringList pdfs = folder.entryList({s("*.pdf")}, QDir::Files, QDir::Name);
        QCOMPARE(pdfs.size(), 10);
        for (const QString &pdf : pdfs) {
            const QString path = folder.filePath(pdf);
            const QString missing = headingsOutOfOrder(pdfText(path));
            QVERIFY2(missing.isEmpty(), qPrintable(pdf + s(": missing or out of order: ") + missing));
            QVERIFY2(pdfText(path, pageCount(path)).contains(s("Generado con Irvadoc - Irvalta")), qPrintable(pdf));
        }
    }

    // The pages every owner shares are laid out and written once per run and
    // copied into each document: every document is the one made whole, page
    // by page, in the words read back with their places and in the rendered
    // pages. Building 12 has every section; building 27 a shared page of its
    // own (the note) between pages that mix shared and owner parts.
    void reusedPagesMakeTheSameDocuments()
    {
        for (const char *code : {"12", "27"}) {
            const QString building = s(code);
            const QString reused = m_dir.filePath(s("reusadas"));
            const QString whole = m_dir.filePath(s("enteras"));
            QString failure = generate(tables(), building, reused);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            failure = generate(tables(), building, whole, {}, {s("--whole")});
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            const QString settlement = u'/' + building + s("/ABRIL 2024/");
            const QStringList pdfs = QDir(reused + settlement).entryList({s("*.pdf")}, QDir::Files, QDir::Name);
            QVERIFY(pdfs.size() >= 4);
            QCOMPARE(QDir(whole + settlement).entryList({s("*.pdf")}, QDir::Files, QDir::Name), pdfs);
            for (const QString &pdf : pdfs) {
                const QString a = reused + settlement + pdf, b = whole + settlement + pdf;
                QVERIFY2(structureSound(a), qPrintable(pdf));
                const int pages = pageCount(a);
                QCOMPARE(pageCount(b), pages);
                for (int page = 1; page <= pages; ++page) {
                    const QString where = pdf + s(", page ") + QString::number(page);
                    QVERIFY2(wordsWithPlaces(a, page) == wordsWithPlaces(b, page), qPrintable(where));
                    QVERIFY2(renderedPage(a, page) == renderedPage(b, page), qPrintable(where));
                }
            }
        }
    }

private:
    QString tables() const { return m_dir.filePath(s("Tablas")); }

    // qpdf finds no fault in the file's objects, cross-reference table and
    // streams.
    static bool structureSound(const QString &pdf)
    {
        QProcess qpdf;
        qpdf.start(s("qpdf"), {s("--check"), pdf});
        qpdf.waitForFinished(60000);
        if (qpdf.exitStatus() == QProcess::NormalExit && qpdf.exitCode() == 0)
            return true;
        qWarning("%s", (qpdf.readAllStandardOutput() + qpdf.readAllStandardError()).constData());
        return false;
    }

    // The words of one page with their boxes, as pdftotext -bbox gives them.
    static QByteArray wordsWithPlaces(const QString &pdf, int page)
    {
        QProcess pdftotext;
        const QString number = QString::number(page);
        pdftotext.start(s("pdftotext"), {s("-bbox"), s("-f"), number, s("-l"), number, pdf, s("-")});
        pdftotext.waitForFinished(60000);
        const QByteArray html = pdftotext.readAllStandardOutput();
        return html.mid(html.indexOf("<page"));
    }

    // One page rendered in grey at 50 dpi, as the bytes of its picture.
    static QByteArray renderedPage(const QString &pdf, int page)
    {
        QProcess pdftoppm;
        const QString number = QString::number(page);
        pdftoppm.start(s("pdftoppm"), {s("-r"), s("50"), s("-gray"), s("-f"), number, s("-l"), number, pdf});
        pdftoppm.waitForFinished(60000);
        return pdftoppm.readAllStandardOutput();
    }

    // The codes of the buildings irvalta-cli lists, in its order.
    QStringList listedBuildings() const
    {
        QProcess cli;
        cli.start(s(IRVALTA_CLI), {s("--db"), tables(), s("buildings")});
        cli.waitForFinished(60000);
        QStringList codes;
        for (const QString &line : QString::fromUtf8(cli.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
            codes.append(line.section(u'\t', 0, 0));
        return codes;
    }

    static int pageCount(const QString &pdf)
    {
        QProcess pdfinfo;
        pdfinfo.start(s("pdfinfo"), {pdf});
        pdfinfo.waitForFinished(60000);
        static const QRegularExpression pages(s("Pages:\\s+(\\d+)"));
        return pages.match(QString::fromUtf8(pdfinfo.readAllStandardOutput())).captured(1).toInt();
    }

    QTemporaryDir m_dir;
};

IRVALTA_TEST(TestDemoOffice)
#include "TestDemoOffice.moc"
