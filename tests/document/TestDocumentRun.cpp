/*
 * Exercises the document run against a small office database. Office builds the tables from the
 * run office text with makedb, opens them with a data module and selects a building as the window
 * does; it then either composes one owner's report or drives a DocumentRun. Probe pages and a
 * probe slip stand in for the page classes and the slip template, writing what they print to one
 * shared page log and reading the DocumentContext the run fills. A RecordingDocumentRunCaller
 * stands in for the window, and a stepping clock makes the estimates predictable. Each test calls
 * build, then select, before composition or run.
 */
#include "TestDocumentRun.h"

#include "MakeDb.h"
#include "PdfProbe.h"
#include "RecordingDocumentRunCaller.h"
#include "TestFiles.h"
#include "TestRegistry.h"

#include "data/BuildingSelection.h"
#include "data/DataModule.h"
#include "document/Composition.h"
#include "document/DocumentRun.h"
#include "report/CompositeReport.h"
#include "report/Section.h"
#include "util/Date.h"
#include "util/Formats.h"
#include "util/OutputFiles.h"
#include "util/RunLock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <map>
#include <memory>

using namespace irvalta;
using namespace irvalta::document;
using namespace irvalta::report;

namespace {

// A page standing in for a page class: a title band with the class name. It
// writes its printing to the log; an apportionment page also the account it
// takes, advancing SettlementAccountIndex after printing as the real one does.
class Probe : public Section {
public:
    Probe(const QString &name, DocumentContext &context, QStringList *log)
        : Section(name), m_context(context), m_log(log)
    {
        // The label shows the section's own name, so a document's PDF text is the list of the
        // sections printed, in order, which the tests compare with kBuilding12Sections.
        Band &band = addBand(BandKind::Title, 8, QStringLiteral("Title"));
        Element label = Element::label(QRectF(0, 0, 190, 5), name);
        // The slip test finds this label by a differently cased name, which works because
        // ProbeSlip::component compares case-folded names.
        label.name = QStringLiteral("LabelPrueba");
        band.add(label);
    }

    // Tests set these hooks on one probe before a run to act at a chosen moment, such as when a
    // given owner's section is about to print; unset hooks do nothing.
    std::function<void(bool &)> onBefore;
    std::function<void(Band &, BandPrint &)> onBand;

    void beforePrint(bool &print) override
    {
        QString entry = name();
        // For an apportionment page the entry adds the account at the current index, or "?" once
        // the index is past the end of the list; with the accounts sorted as text, the three pages
        // of building 12 log 0, 10 and 2.
        if (apportionment()) {
            const int i = m_context.settlementAccountIndex;
            entry += QLatin1Char(' ')
                + (i < m_context.settlementAccounts.size() ? m_context.settlementAccounts.at(i).account
                                                           : QStringLiteral("?"));
        }
        if (m_log)
            m_log->append(entry);
        if (onBefore)
            onBefore(print);
    }
    void beforeBandPrint(Band &band, BandPrint &control) override
    {
        if (onBand)
            onBand(band, control);
    }
    // Moving the index after the page prints is what makes the next apportionment page take the
    // next account; composing sets it back to 0.
    void afterPrint() override
    {
        if (apportionment())
            ++m_context.settlementAccountIndex;
    }

private:
    // The prefix matches both the plain family member and its R3 member.
    bool apportionment() const { return name().startsWith(QLatin1String("TFormReportProrrateos")); }
    DocumentContext &m_context;
    QStringList *m_log;
};

// One probe per page class asked for, named as the class: a column-count
// family's member for the building's columns as it is asked for (the
// registry's choice among the members is tested in tests/pages).
class ProbePages : public PageSet {
public:
    ProbePages(DocumentContext &context, QStringList *log) : m_context(context), m_log(log) {}
    // A family listed in absent gives no page, as for a page class not made yet; any other family
    // gives the one probe kept for that page class.
    Section *page(PageClass page) override { return absent.contains(page.family) ? nullptr : &probe(page); }
    // Probes are made on first use and kept, so a hook set through probe() before a run is on the
    // same object the run later gets from page().
    Probe &probe(PageClass page)
    {
        std::unique_ptr<Probe> &made = m_pages[page];
        if (!made)
            made = std::make_unique<Probe>(pageClassName(page), m_context, m_log);
        return *made;
    }

    QSet<PageClass::Family> absent;

private:
    DocumentContext &m_context;
    QStringList *m_log;
    // Owns the probes; the pointers page() hands out stay valid while this object lives.
    std::map<PageClass, std::unique_ptr<Probe>> m_pages;
};

// A slip template stand-in: a file holding "boleta de prueba" loads, any
// other is refused. Its dataset is a real cursor on Liquidacion.DB.
class ProbeSlip : public SlipForm {
public:
    ProbeSlip(data::TDM1 &dm, DocumentContext &context, QStringList *log)
        : m_section(QStringLiteral("Boleta"), context, log), m_table(QStringLiteral("Liquidacion.DB")), m_log(log)
    {
        // The table is a cursor of its own on Liquidacion.DB, opened with the data module's path
        // and cache, so moving it leaves dm.Liquidacion where it is.
        m_table.setPath(dm.tablePath(QStringLiteral("Liquidacion.DB")));
        m_table.setCache(&dm.cache());
        m_table.open();
        // The probe's band hook passes each slip band on to the hook the run sets through
        // setBandHook, together with this form.
        m_section.onBand = [this](Band &band, BandPrint &control) {
            if (m_hook)
                m_hook(*this, band, control);
        };
    }
    Section &section() override { return m_section; }
    Element *component(QStringView name) override
    {
        // Names are compared case-folded and the first element found across all bands is returned:
        // "labelPRUEBA" finds LabelPrueba, and an unknown name gives nullptr.
        const QString folded = name.toString().toCaseFolded();
        for (Band &band : m_section.bands()) {
            for (Element &e : band.elements) {
                if (e.name.toCaseFolded() == folded)
                    return &e;
            }
        }
        return nullptr;
    }
    void setBandHook(BandHook hook) override { m_hook = std::move(hook); }
    data::Table *dataset() override { return &m_table; }
    void prepare() override
    {
        // Logs the filter the run set on the slip's dataset and its row count, which the slip test
        // expects to be one row per owner, ahead of that owner's sections.
        m_table.first();
        m_log->append(QStringLiteral("prepare ") + m_table.filter() + QStringLiteral(" rows ")
                      + QString::number(m_table.recordCount()));
    }
    void cleanUp() override
    {
        // The "cleanUp" line closes each owner's entries in the page log, after the last section.
        m_table.close();
        m_log->append(QStringLiteral("cleanUp"));
    }

private:
    Probe m_section;
    data::Table m_table;
    BandHook m_hook;
    QStringList *m_log;
};

class ProbeSlips : public SlipLoader {
public:
    ProbeSlips(data::TDM1 &dm, DocumentContext &context, QStringList *log) : m_dm(dm), m_context(context), m_log(log) {}
    Result<std::unique_ptr<SlipForm>> load(const QString &path) override
    {
        QFile file(path);
        // A file that cannot be opened, or whose whole content is not exactly "boleta de prueba",
        // is refused with the message slipTemplateRefused checks; only accepted loads are counted.
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != "boleta de prueba")
            return Failure{QStringLiteral("El archivo ") + path + QStringLiteral(" no es una boleta válida: prueba")};
        ++loads;
        return std::unique_ptr<SlipForm>(std::make_unique<ProbeSlip>(m_dm, m_context, m_log));
    }
    // The slip test expects one load to check the file plus one per owner.
    int loads = 0;

private:
    data::TDM1 &m_dm;
    DocumentContext &m_context;
    QStringList *m_log;
};

// A clock that moves 1.5 s (or `step` milliseconds) at each reading.
struct SteppingClock {
    QDateTime next{QDate(2024, 5, 2), QTime(10, 0, 0)};
    qint64 step = 1500;
    // Each reading returns the current value and only then moves it on by step milliseconds, so
    // the first reading is the starting time, 10:00:00.
    QDateTime operator()()
    {
        const QDateTime now = next;
        next = next.addMSecs(step);
        return now;
    }
};

// The run office built by makedb with a settlement name and a template
// path, opened by a data module, with a building selected as the window does.
struct Office {
    // Removed together with the Office, taking the tables and the output folder with it.
    QTemporaryDir dir;
    std::unique_ptr<data::TDM1> dm;
    data::ShownSettlement shown; // as step 1 shows it
    DocumentContext context;     // the pages' and the slip's
    // Read by the run through a reference; a test sets it, directly or from the caller's onEvents,
    // to cancel.
    bool cancel = false;
    // One log for the probe pages and the probe slip, so a test sees sections and slip steps
    // interleaved in the order they happen.
    QStringList pageLog;
    // Declared after dm and context, and members are destroyed in reverse order, so pages and
    // slips go before the objects they hold references to.
    std::unique_ptr<ProbePages> pages;
    std::unique_ptr<ProbeSlips> slips;
    RecordingDocumentRunCaller caller;
    SteppingClock clock;

    QString tables() const { return dir.filePath(QStringLiteral("Tablas")); }
    // Where runs write their folders; it does not exist until a run makes it, which the refusal
    // tests check.
    QString work() const { return dir.filePath(QStringLiteral("out")); }

    bool build(const QString &settlement = QStringLiteral("Mayo 2024"), const QString &templatePath = {})
    {
        // An empty text means the office text could not be made, and the build ends there.
        const QString text = runOfficeText(settlement, templatePath);
        if (text.isEmpty())
            return false;
        // The tables are written under Tablas inside the temporary folder; a failed build is
        // reported as a warning and gives false.
        const Status built = makedb::buildFromText(text, tables(), QStringLiteral("run-office.txt"));
        if (!built) {
            qWarning("%s", qPrintable(built.error()));
            return false;
        }
        data::TDM1::Options options;
        options.databaseDir = tables();
        options.workingDir = dir.path();
        // The data module's messages are turned into warnings rather than shown.
        dm = std::make_unique<data::TDM1>(options, [](const QString &m) { qWarning("%s", qPrintable(m)); });
        dm->DataModuleCreate();
        // Pages and slips are made only after the data module exists, since the slip loader keeps
        // a reference to it.
        pages = std::make_unique<ProbePages>(context, &pageLog);
        slips = std::make_unique<ProbeSlips>(*dm, context, &pageLog);
        return dm->DatabaseOK();
    }

    bool select(int building)
    {
        // The building code is passed as text; only the Shown result counts as selected.
        const bool selected = data::showListedBuilding(dm->Edificios, dm->CtaEdificio, dm->IrvaMailer,
                                                       QString::number(building), shown)
            == data::SelectionResult::Shown;
        // The composition alone reads it from the context, where a run puts it.
        context.settlement = shown;
        return selected;
    }

    // The probe pages count their hooks' calls per owner, so by default
    // every document is made whole; `reuse` lays out the pages every owner
    // shares once, as the program does.
    DocumentRunResult run(bool reuse = false)
    {
        // The clock is called through a lambda, so a step set on office.clock before run() is the
        // one the run sees.
        DocumentRun documentRun(caller, *dm, context, *pages, *slips, cancel, [this] { return clock(); });
        // Every run writes under work(); reuse decides whether the pages every owner shares are
        // laid out once.
        return documentRun.run(shown, {work(), reuse});
    }

    QStringList composition()
    {
        CompositeReport report;
        // Without a slip form (the nullptr) this is one owner's report; besides naming the
        // sections, it sets the tables' filters and the context's accounts, which the composition
        // tests read back.
        AddOwnerReportPages(report, {*dm, context, *pages, nullptr});
        QStringList names;
        for (const Section *s : report.sections())
            names.append(s->name());
        return names;
    }

    // The same helpers name the run's folder and files, so the expected paths follow whatever
    // cleaning they apply to the settlement name.
    QString folder() const { return output::settlementFolder(work(), shown.building, shown.name); }
    QString document(int owner) const { return output::documentPath(folder(), shown.name, owner); }
    // The line every run that made its folders ends its log with.
    QString folderLine() const { return QStringLiteral("Carpeta de los PDF: ") + QDir::toNativeSeparators(folder()); }
};

// Each account as account/sheet/building; for example, "0/5/12" is account 0 of sheet 5 of
// building 12.
QStringList accounts(const DocumentContext &context)
{
    QStringList out;
    for (const SettlementAccount &a : context.settlementAccounts)
        out.append(a.account + QLatin1Char('/') + a.sheet + QLatin1Char('/') + a.building);
    return out;
}

// The owners list as codes, each one without his document followed by "*".
QStringList listedOwners(const QList<RecipientRow> &rows)
{
    QStringList owners;
    for (const RecipientRow &row : rows)
        owners.append(row.made() ? row.code : row.code + QLatin1Char('*'));
    return owners;
}

QStringList pdfFiles(const QString &folder)
{
    // Only .pdf files, sorted by name, so owners come in code order; a folder that does not exist
    // gives an empty list.
    return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

// "a b c" as {"a", "b", "c"}.
QStringList words(const char *spaced)
{
    // Empty parts are skipped, so "" gives an empty list, which the data rows use for "nothing
    // opened".
    return QString::fromLatin1(spaced).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Building 12's sections in print order: the family members suffixed 3 for its columns, one R3
// apportionment page per account, and three page footers.
const QStringList kBuilding12Sections = {
    QStringLiteral("TFormReportPortada"),
    QStringLiteral("TFormReportRemuneraciones"),
    QStringLiteral("TFormReportSueldosYAportes3"),
    QStringLiteral("TFormReportGastosPagados3"),
    QStringLiteral("TFormReportEstadoFinanciero"),
    QStringLiteral("TFormReportEstadoFinancieroOC"),
    QStringLiteral("TFormReportMovimientosBancarios"),
    QStringLiteral("TFormReportEstadoPatrimonial"),
    QStringLiteral("TFormReportJuicios"),
    QStringLiteral("TFormReportNotas"),
    QStringLiteral("TFormPageFooter"),
    QStringLiteral("TFormReportProrrateosR3"),
    QStringLiteral("TFormReportProrrateosR3"),
    QStringLiteral("TFormReportProrrateosR3"),
    QStringLiteral("TFormReportFormasdePago"),
    QStringLiteral("TFormPageFooter"),
    QStringLiteral("TFormPageFooter"),
};

} // namespace

void TestDocumentRun::initTestCase()
{
    // Money, times and the Spanish messages compared below are formatted for this locale;
    // cleanupTestCase restores C so later test classes are not affected.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
}

void TestDocumentRun::cleanupTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void TestDocumentRun::composesTheSectionsInOrder()
{
    Office office;
    QVERIFY(office.build());
    QVERIFY(office.select(12));
    // Stale values in the context show that composing resets them: the total goes back to zero,
    // the index to 0, and the accounts list is replaced.
    office.context.closingFundsTotal = Money::fromInteger(55);
    office.context.settlementAccountIndex = 7;
    office.context.settlementAccounts.append({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});

    QCOMPARE(office.composition(), kBuilding12Sections);

    data::TDM1 &dm = *office.dm;
    // Staff: every sheet of the building for the latest period of the first
    // staff member (7: "Abril 2024"), both staff members' sheets.
    QCOMPARE(dm.Encargados.filter(), QStringLiteral("EDIFICIO = 12"));
    QVERIFY(dm.Encargados.filtered());
    QCOMPARE(dm.Sueldos.filter(), QStringLiteral("(EDIFICIO = 12) and (PERIODO = 'Abril 2024')"));
    QVERIFY(dm.Sueldos.filtered());
    // Both staff members have a sheet for that period, and the cursor is on the row with ID 3.
    QCOMPARE(dm.Sueldos.recordCount(), 2);
    QCOMPARE(dm.Sueldos.asInteger(QStringLiteral("ID")), 3);
    QCOMPARE(dm.Juicios.filter(), QStringLiteral("CONSORCIO = 12"));
    QVERIFY(dm.Juicios.filtered());
    QCOMPARE(dm.Juicios.recordCount(), 1);
    QCOMPARE(office.context.closingFundsTotal, Money());

    // Accounts 0, 2 and 10 due on 10/05/2024, sorted as text.
    QCOMPARE(accounts(office.context),
             QStringList({QStringLiteral("0/5/12"), QStringLiteral("10/5/12"), QStringLiteral("2/5/12")}));
    QCOMPARE(office.context.settlementAccountIndex, 0);

    // The settlement table is back on the selected settlement.
    QCOMPARE(dm.CtaEdificio.filter(), data::lastSettlementFilter(QStringLiteral("12")));
    QVERIFY(dm.CtaEdificio.filtered());
    QCOMPARE(dm.CtaEdificio.asInteger(QStringLiteral("PLANILLA")), 5);
    QCOMPARE(dm.CtaEdificio.asInteger(QStringLiteral("CUENTA")), 0);

    // Composing again rebuilds the list rather than adding to it.
    QCOMPARE(office.composition(), kBuilding12Sections);
    // Three accounts, not six: the list from the first composition was replaced.
    QCOMPARE(office.context.settlementAccounts.size(), 3);
}

void TestDocumentRun::buildingWithoutStaffHasNoReceipts()
{
    Office office;
    QVERIFY(office.build());
    QVERIFY(office.select(27));
    // With one expense column the families are taken without a suffix; the building has no staff,
    // so there is no Remuneraciones page, and its one account gives one apportionment page.
    QCOMPARE(office.shown.expenseColumnCount, 1);
    QCOMPARE(
        office.composition(),
        QStringList({QStringLiteral("TFormReportPortada"), QStringLiteral("TFormReportSueldosYAportes"),
                     QStringLiteral("TFormReportGastosPagados"), QStringLiteral("TFormReportEstadoFinanciero"),
                     QStringLiteral("TFormReportEstadoFinancieroOC"), QStringLiteral("TFormReportMovimientosBancarios"),
                     QStringLiteral("TFormReportEstadoPatrimonial"), QStringLiteral("TFormReportJuicios"),
                     QStringLiteral("TFormReportNotas"), QStringLiteral("TFormPageFooter"),
                     QStringLiteral("TFormReportProrrateos"), QStringLiteral("TFormReportFormasdePago"),
                     QStringLiteral("TFormPageFooter"), QStringLiteral("TFormPageFooter")}));
    QCOMPARE(office.dm->Encargados.recordCount(), 0);
    QCOMPARE(office.dm->Juicios.filter(), QStringLiteral("CONSORCIO = 27"));
    QCOMPARE(accounts(office.context), QStringList({QStringLiteral("0/3/27")}));
}

void TestDocumentRun::pagesNotMadeYetAreLeftOut()
{
    Office office;
    QVERIFY(office.build());
    QVERIFY(office.select(12));
    // Every family index below kPageFamilyCount is marked absent, and then the cover and the page
    // footer are put back.
    for (int i = 0; i < kPageFamilyCount; ++i)
        office.pages->absent.insert(PageClass::Family(i));
    office.pages->absent.remove(PageClass::Portada);
    office.pages->absent.remove(PageClass::PageFooter);
    QCOMPARE(office.composition(),
             QStringList({QStringLiteral("TFormReportPortada"), QStringLiteral("TFormPageFooter"),
                          QStringLiteral("TFormPageFooter"), QStringLiteral("TFormPageFooter")}));
    // The rows are selected all the same.
    QCOMPARE(office.dm->Sueldos.filter(), QStringLiteral("(EDIFICIO = 12) and (PERIODO = 'Abril 2024')"));
    QCOMPARE(office.context.settlementAccounts.size(), 3);
    QCOMPARE(office.dm->CtaEdificio.asInteger(QStringLiteral("PLANILLA")), 5);
}

void TestDocumentRun::writesOneDocumentPerOwner()
{
    Office office;
    QVERIFY(office.build());
    QVERIFY(office.select(12));
    // A stale owner total: the rows below must show zero, since no slip filled a total during this
    // run.
    office.context.ownerTotal = Money::fromInteger(999);
    const DocumentRunResult result = office.run();
    RecordingDocumentRunCaller &c = office.caller;

    QCOMPARE(result.outcome, DocumentRunOutcome::Finished);
    // Five documents for six owner rows: row 12099 has no owner in Propieta.DB, so it is logged as
    // an error and gets no PDF.
    QCOMPARE(result.documents, 5);
    QVERIFY(!result.cancelled);
    // The first log line carries the clock's first reading; untimedLog compares the lines without
    // their time.
    QCOMPARE(c.log.first(), dates::timeOfDay(QTime(10, 0, 0)) + QStringLiteral(": Creando informes..."));
    QCOMPARE(c.untimedLog(),
             QStringList({QStringLiteral(": Creando informes..."), QStringLiteral("Propietario: 12001"),
                          QStringLiteral("Propietario: 12002"), QStringLiteral("Propietario: 12003"),
                          QStringLiteral("Error: Mail inválido de unidad 12003"), QStringLiteral("Propietario: 12004"),
                          QStringLiteral("Propietario: 12099"),
                          QStringLiteral("Error: No se encontró el propietario 12099 en Propieta.DB."),
                          QStringLiteral("Propietario: 12005"), QStringLiteral("Error: Mail inválido de unidad 12005"),
                          QStringLiteral(": Informes terminados."), office.folderLine()}));

    // Folders and files.
    const QString folder = office.work() + QStringLiteral("/12/MAYO 2024/");
    QCOMPARE(result.settlementFolder, folder);
    QVERIFY(QFileInfo(folder + QStringLiteral("Adjuntos")).isDir());
    QCOMPARE(
        pdfFiles(folder),
        QStringList({QStringLiteral("Expensas MAYO 2024-12001.pdf"), QStringLiteral("Expensas MAYO 2024-12002.pdf"),
                     QStringLiteral("Expensas MAYO 2024-12003.pdf"), QStringLiteral("Expensas MAYO 2024-12004.pdf"),
                     QStringLiteral("Expensas MAYO 2024-12005.pdf")}));
    // The five PDFs, the attachments folder and the run's lock file.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 7);
    QCOMPARE(result.lastDocument, folder + QStringLiteral("Expensas MAYO 2024-12005.pdf"));

    // One owner's document: its sections printed in order, the apportionment
    // pages taking the accounts 0, 10 and 2.
    QStringList first = office.pageLog.mid(0, office.pageLog.size() / 5);
    // Without reuse, each of the five owners logs every section, so the page log splits into five
    // equal parts, the first being owner 12001's; entries 11 to 13 are the three apportionment
    // pages.
    QCOMPARE(first.size(), kBuilding12Sections.size());
    QCOMPARE(first.mid(11, 3),
             QStringList({QStringLiteral("TFormReportProrrateosR3 0"), QStringLiteral("TFormReportProrrateosR3 10"),
                          QStringLiteral("TFormReportProrrateosR3 2")}));
    // The cover's label is the first word of the PDF, and the last footer's label is the last one.
    const PdfText pdf = readPdfText(office.document(12001));
    QVERIFY(!pdf.words.isEmpty());
    QCOMPARE(pdf.words.first().text, QStringLiteral("TFormReportPortada"));
    QCOMPARE(pdf.words.last().text, QStringLiteral("TFormPageFooter"));

    // The owners list: the rules of each row, the totals of the run (no slip
    // filled them: zero, never a total left from before).
    const QString zero = formats::slipCurrency(Money());
    QCOMPARE(c.rows.size(), 5);
    // A row is checked only when its address is valid and not empty; an invalid one is shown with
    // an "ERROR: " prefix and left unchecked.
    const struct {
        const char *code, *name, *mail;
        bool checked;
    } expected[] = {{"12001", "Pérez, Ana", "ana@example.com", true},
                    {"12002", "Gómez, Luis", "", false},
                    {"12003", "Núñez, Rosa", "ERROR: rosa@@example.com", false},
                    {"12004", "Ibáñez, Juan", "juan@example.com;jibanez@example.net", true},
                    {"12005", "Acuña, Eva", "ERROR: eva@example.com; eacuna@example.net", false}};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(c.rows[i].code, QLatin1String(expected[i].code));
        QCOMPARE(c.rows[i].name, QString::fromUtf8(expected[i].name));
        QCOMPARE(c.rows[i].mail, QLatin1String(expected[i].mail));
        QCOMPARE(c.rows[i].checked, expected[i].checked);
        QCOMPARE(c.rows[i].total, zero);
    }

    // The controls as the run leaves them.
    QCOMPARE(c.busyChanges, QList<bool>({true, false}));
    QVERIFY(c.createEnabled);
    QVERIFY(c.nextEnabled);
    QVERIFY(!c.cancelVisible);
    QVERIFY(!c.progressVisible);
    // The progress bar's maximum is the six owner rows, 12099 included, and the positions reported
    // run from 0 to 5.
    QCOMPARE(c.positions, QList<int>({0, 1, 2, 3, 4, 5}));
    QCOMPARE(c.maximum, 6);
    QCOMPARE(c.estimate, QString());
    QCOMPARE(c.status, QStringLiteral("Terminado."));
    QVERIFY(c.messages.isEmpty());
    QVERIFY(c.opened.isEmpty());
    // The run leaves Liquidacion.DB without a filter.
    QVERIFY(!office.dm->Liquidacion.filtered());
    QCOMPARE(office.dm->Liquidacion.filter(), QString());
}

void TestDocumentRun::foldersAndFileNamesFromTheSettlementName_data()
{
    QTest::addColumn<QString>("settlement");
    QTest::addColumn<QString>("cleaned");
    // The name is cleaned of slash, colon and backslash and upper-cased; "Cuota 1\\2", for
    // example, gives "CUOTA 12".
    QTest::newRow("slash and colon") << QStringLiteral("Mayo/Junio: 2024") << QStringLiteral("MAYOJUNIO 2024");
    // The backslash too: Windows would take it for a folder separator.
    QTest::newRow("backslash") << QStringLiteral("Cuota 1\\2") << QStringLiteral("CUOTA 12");
    QTest::newRow("all three") << QStringLiteral("a/b:c\\d") << QStringLiteral("ABCD");
    // Quotes, the bar and the question mark go as well, while ¿ stays; removing the bar leaves the
    // spaces on both sides of it, so two spaces separate 1 and ¿OK.
    QTest::newRow("quotes, bar, question") << QStringLiteral("Peñón \"1\" | ¿ok?") << QStringLiteral("PEÑÓN 1  ¿OK");
}

void TestDocumentRun::foldersAndFileNamesFromTheSettlementName()
{
    QFETCH(QString, settlement);
    QFETCH(QString, cleaned);
    Office office;
    QVERIFY(office.build(settlement));
    QVERIFY(office.select(12));
    // Test mode makes one document, which is enough to see the folder and the file name.
    office.caller.boxes.testMode = true;
    const DocumentRunResult result = office.run();
    QCOMPARE(result.documents, 1);
    const QString folder = office.work() + QStringLiteral("/12/") + cleaned + QLatin1Char('/');
    QCOMPARE(result.settlementFolder, folder);
    QCOMPARE(pdfFiles(folder), QStringList(QStringLiteral("Expensas ") + cleaned + QStringLiteral("-12001.pdf")));
    // Nothing anywhere else: the building folder holds the settlement folder only.
    QCOMPARE(QDir(office.work()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList(QStringLiteral("12")));
    QCOMPARE(QDir(office.work() + QStringLiteral("/12")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList(cleaned));
}

void TestDocumentRun::settlementNameOfDotsIsRefused_data()
{
    QTest::addColumn<QString>("settlement");
    QTest::newRow("two dots") << QStringLiteral("..");
    QTest::newRow("one dot") << QStringLiteral(".");
    QTest::newRow("three dots") << QStringLiteral("...");
    // Names that become dots or nothing only once cleaned are refused too: "./.:" cleans to ".."
    // and "/:" to an empty name.
    QTest::newRow("dots once cleaned") << QStringLiteral("./.:");
    QTest::newRow("empty once cleaned") << QStringLiteral("/:");
}

void TestDocumentRun::settlementNameOfDotsIsRefused()
{
    QFETCH(QString, settlement);
    Office office;
    QVERIFY(office.build(settlement));
    QVERIFY(office.select(12));
    const DocumentRunResult result = office.run();
    QCOMPARE(result.outcome, DocumentRunOutcome::Refused);
    QCOMPARE(result.documents, 0);
    QCOMPARE(office.caller.untimedLog(),
             QStringList({QStringLiteral(": Creando informes..."),
                          QStringLiteral(": Error al crear PDF (el nombre de la liquidación \"") + settlement
                              + QStringLiteral("\" no sirve como nombre de carpeta).")}));
    // A refused name stops the run before any folder is made, and the send step stays closed.
    QVERIFY(!QFileInfo::exists(office.work()));
    QVERIFY(office.caller.createEnabled);
    QVERIFY(!office.caller.nextEnabled);
    QVERIFY(!office.caller.busy);
}

void TestDocumentRun::folderThatCannotBeMade()
{
    Office office;
    QVERIFY(office.build());
    QVERIFY(office.select(27));
    // A file stands where the building folder goes.
    QVERIFY(QDir().mkpath(office.work()));
    QVERIFY(writeFile(office.work() + QStringLiteral("/27"), "x"));
    const DocumentRunResult result = office.run();
    // The run is refused, and the log names the settlement folder it could not make.
    QCOMPARE(result.outcome, DocumentRunOutcome::Refused);
    QCOMPARE(office.caller.untimedLog(),
             QStringList({QStringLiteral(": Creando informes..."),
                          QStringLiteral(": Error al crear la carpeta ") + office.folder()
                              + QStringLiteral(": la carpeta donde va no existe.")}));
    QVERIFY(office.caller.createEnabled);
    QVERIFY(!office.caller.busy);
}

void TestDocumentRun::testModeMakesExactlyOneDocument()
{
    Office office;
    QVERIFY(office.build());
    QVERIFY(office.select(12));
    // In test mode only the first owner, 12001, gets a document and a row.
    office.caller.boxes.testMode = true;
    const DocumentRunResult result = office.run();
    QCOMPARE(result.documents, 1);
    QCOMPARE(pdfFiles(office.folder()), QStringList(QStringLiteral("Expensas MAYO 2024-12001.pdf")));
    QCOMPARE(office.caller.rows.size(), 1);
    QCOMPARE(office.caller.untimedLog(),
             QStringList({QStringLiteral(": Creando informes..."), QStringLiteral("Propietario: 12001"),
                          QStringLiteral(": Informes terminados."), office.folderLine()}));
    // The test document is opened even without "Ver el último PDF al terminar".
    QCOMPARE(office.caller.opened, QStringList(QStringLiteral("file ") + office.document(12001)));
}

void TestDocumentRun::pagesWriteToTheRunLog()
{
    Office office;
    QVERIFY(office.build());
    QVERIFY(office.select(12));
    office.caller.boxes.testMode = true;
    QVERIFY(!office.context.log.isOpen());
    // The hook checks from inside the run that the context's log is open; its line then appears in
    // the caller's log between the owner's line and the closing line.
    office.pages->probe(PageClass::EstadoFinanciero).onBefore = [&](bool &) {
        QVERIFY(office.context.log.isOpen());
        office.context.log.append(QStringLiteral("Línea de una página"));
    };
    office.run();
    QCOMPARE(office.caller.untimedLog(),
             QStringList({QStringLiteral(": Creando informes..."), QStringLiteral("Propietario: 12001"),
                          QStringLiteral("Línea de una página"), QStringLiteral(": Informes terminados."),
                          office.folderLine()}));
    // Outside a run the pages' lines have nowhere to go.
    QVERIFY(!office.context.log.isOpen());
}

void TestDocumentRun::opensTheFolderAndTheDocument()
{
    Office office;
    QVERIFY(office.build());
    QVERIFY(office.select(27));
    // With both boxes checked, the folder is opened first and then the last document made, that of
    // owner 27002.
    office.caller.boxes = {.openPdf = true, .openFolder = true};
    office.run();
    QCOMPARE(
        office.caller.opened,
        QStringList({QStringLiteral("folder ") + office.folder(), QStringLiteral("file ") + office.document(27002)}));
}

void TestDocumentRun::cancelStopsBeforeTheNextOwner()
{
    Office office;
    QVERIFY(office.build());
    QVERIFY(office.select(12));
    office.cancel = true; // cleared at the start
    // Each time the caller lets pending events run, the flag is set again, so the run stops once
    // the first owner is done.
    office.caller.onEvents = [&] { office.cancel = true; };
    const DocumentRunResult result = office.run();
    QCOMPARE(result.outcome, DocumentRunOutcome::Cancelled);
    QVERIFY(result.cancelled);
    QCOMPARE(result.documents, 1);
    QCOMPARE(pdfFiles(office.folder()), QStringList(QStringLiteral("Expensas MAYO 2024-12001.pdf")));
    // A cancelled run says so: five owners (the sixth row is of no owner), one made.
    QCOMPARE(office.caller.untimedLog(),
             QStringList({QStringLiteral(": Creando informes..."), QStringLiteral("Propietario: 12001"),
                          QStringLiteral(": Cancelado: 1 de 5 informes creados."), office.folderLine()}));
    QCOMPARE(office.caller.status, QStringLiteral("Cancelado: 1 de 5 informes creados."));
    // The owners not reached are listed as such, unchecked, with the cause
    // (12099 is in no row of Propieta.DB).
    QCOMPARE(listedOwners(office.caller.rows),
             QStringList({QStringLiteral("12001"), QStringLiteral("12002*"), QStringLiteral("12003*"),
                          QStringLiteral("12004*"), QStringLiteral("12005*")}));
    // Owner 12002's row keeps its name, says why no document was made, and is neither checked nor
    // a recipient.
    const RecipientRow &notReached = office.caller.rows[1];
    QCOMPARE(notReached.notMade, QStringLiteral("la creación se canceló antes de llegar a este propietario"));
    QVERIFY(!notReached.checked);
    QVERIFY(!notReached.isRecipient());
    QVERIFY(!notReached.name.isEmpty());
    QVERIFY(office.caller.nextEnabled);
    QVERIFY(!office.caller.cancelVisible);
}

void TestDocumentRun::settlementWithoutOwnersRows()
{
    Office office;
    QVERIFY(office.build());
    QVERIFY(office.select(30));
    // Set beforehand so that the test shows the run turning it off.
    office.caller.nextEnabled = true;
    const DocumentRunResult result = office.run();
    QCOMPARE(result.outcome, DocumentRunOutcome::NoOwners);
    QCOMPARE(result.documents, 0);
    QCOMPARE(
        office.caller.untimedLog(),
        QStringList({QStringLiteral(": Creando informes..."),
                     QStringLiteral(": Error al crear PDF (No se encontraron liquidaciones)"), office.folderLine()}));
    // "Crear informe" stays disabled until another building is chosen.
    QVERIFY(!office.caller.createEnabled);
    QVERIFY(!office.caller.nextEnabled);
    QVERIFY(!office.caller.busy);
    QVERIFY(pdfFiles(office.folder()).isEmpty());
    QVERIFY(office.caller.rows.isEmpty());
}

void TestDocumentRun::readOnlyDocumentAnsweredNo()
{
    Office office;
    QVERIFY(office.build());
    QVERIFY(office.select(12));
    QVERIFY(QDir().mkpath(office.folder()));
    const QString second = office.document(12002);
    QVERIFY(writeFile(second, "viejo"));
    // The existing document is made read-only; answering no to the question leaves it as it is and
    // leaves that owner without a new one.
    QVERIFY(QFile::setPermissions(second, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    office.caller.answer = false;

    const DocumentRunResult result = office.run();
    QCOMPARE(result.outcome, DocumentRunOutcome::Incomplete);
    QCOMPARE(result.documents, 4);
    QCOMPARE(office.caller.questions,
             QStringList(QStringLiteral("Expensas MAYO 2024-12002.pdf está marcado como archivo de SOLO-LECTURA.\r\n"
                                        "¿Desea quitar la bandera de SOLO-LECTURA?")));
    QCOMPARE(office.caller.untimedLog(),
             QStringList(
                 {QStringLiteral(": Creando informes..."), QStringLiteral("Propietario: 12001"),
                  QStringLiteral("Propietario: 12002"),
                  QStringLiteral("ERROR: No se puede crear \"Expensas MAYO 2024-12002.pdf\": está marcado como de "
                                 "solo lectura."),
                  QStringLiteral("Propietario: 12003"), QStringLiteral("Error: Mail inválido de unidad 12003"),
                  QStringLiteral("Propietario: 12004"), QStringLiteral("Propietario: 12099"),
                  QStringLiteral("Error: No se encontró el propietario 12099 en Propieta.DB."),
                  QStringLiteral("Propietario: 12005"), QStringLiteral("Error: Mail inválido de unidad 12005"),
                  QStringLiteral(": Informes terminados con errores: 4 de 5 informes creados."),
                  QStringLiteral("Propietario 12002: sin informe (no se pudo crear \"Expensas MAYO 2024-12002.pdf\": "
                                 "está marcado como de solo lectura)."),
                  office.folderLine()}));
    // One message box at the end names every owner left without his document.
    QCOMPARE(office.caller.messages,
             QStringList(QStringLiteral("Informes terminados con errores: 4 de 5 informes creados.\nPropietario "
                                        "12002: sin informe (no se pudo crear \"Expensas MAYO 2024-12002.pdf\": está "
                                        "marcado como de solo lectura).")));
    QCOMPARE(office.caller.status, QStringLiteral("Informes terminados con errores: 4 de 5 informes creados."));
    // Both the old content and the missing write permission are kept.
    QCOMPARE(readAll(second), QByteArray("viejo"));
    QVERIFY(!(QFile::permissions(second) & QFileDevice::WriteOwner));
    // The owners list holds the documents this run made, and the owner
    // without his, unchecked.
    QCOMPARE(listedOwners(office.caller.rows),
             QStringList({QStringLiteral("12001"), QStringLiteral("12002*"), QStringLiteral("12003"),
                          QStringLiteral("12004"), QStringLiteral("12005")}));
    QVERIFY(!office.caller.rows[1].checked);
    QVERIFY(office.caller.nextEnabled);
    QVERIFY(office.caller.opened.isEmpty());
}

void TestDocumentRun::readOnlyDocumentAnsweredYes()
{
    Office office;
    QVERIFY(office.build());
    QVERIFY(office.select(27));
    QVERIFY(QDir().mkpath(office.folder()));
    const QString first = office.document(27001);
    QVERIFY(writeFile(first, "viejo"));
    // Answering yes gives back the write permission, and the file is overwritten with a new PDF.
    QVERIFY(QFile::setPermissions(first, QFileDevice::ReadOwner));
    office.caller.answer = true;
    const DocumentRunResult result = office.run();
    QCOMPARE(result.documents, 2);
    QCOMPARE(office.caller.questions.size(), 1);
    QVERIFY(readAll(first).startsWith("%PDF"));
    QVERIFY(QFile::permissions(first) & QFileDevice::WriteOwner);
}

void TestDocumentRun::documentHeldByAnotherProgram()
{
    Office office;
    QVERIFY(office.build());
    QVERIFY(office.select(27));
    QVERIFY(QDir().mkpath(office.folder()));
    const QString first = office.document(27001);
    QVERIFY(writeFile(first, "abierto"));
    // An exclusive, non-blocking flock on the existing document makes the run find it in use, and
    // no question is asked; the lock is released only after the run.
    const int fd = ::open(QFile::encodeName(first).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(fd >= 0);
    QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const DocumentRunResult result = office.run();
    ::close(fd);
    QCOMPARE(result.outcome, DocumentRunOutcome::Incomplete);
    QCOMPARE(result.documents, 1);
    QVERIFY(office.caller.questions.isEmpty());
    QCOMPARE(office.caller.untimedLog(),
             QStringList(
                 {QStringLiteral(": Creando informes..."), QStringLiteral("Propietario: 27001"),
                  QStringLiteral("ERROR: No se puede crear \"Expensas ABRIL 2024-27001.pdf\". El archivo está en uso."),
                  QStringLiteral("Propietario: 27002"),
                  QStringLiteral(": Informes terminados con errores: 1 de 2 informes creados."),
                  QStringLiteral("Propietario 27001: sin informe (no se pudo crear \"Expensas ABRIL 2024-27001.pdf\": "
                                 "el archivo está en uso)."),
                  office.folderLine()}));
    QCOMPARE(readAll(first), QByteArray("abierto"));
    QCOMPARE(listedOwners(office.caller.rows), QStringList({QStringLiteral("27001*"), QStringLiteral("27002")}));
    QCOMPARE(office.caller.rows[0].notMade,
             QStringLiteral("no se pudo crear \"Expensas ABRIL 2024-27001.pdf\": el archivo está en uso"));
    QVERIFY(office.caller.nextEnabled);
}

void TestDocumentRun::runningTwiceOverwrites()
{
    Office office;
    QVERIFY(office.build());
    QVERIFY(office.select(27));
    QCOMPARE(office.run().documents, 2);
    QVERIFY(writeFile(office.document(27001), "viejo"));
    // A second run over documents already there overwrites them, and the owner rows are replaced
    // rather than added to.
    QCOMPARE(office.run().documents, 2);
    QCOMPARE(office.caller.rows.size(), 2);
    QVERIFY(readAll(office.document(27001)).startsWith("%PDF"));
}

void TestDocumentRun::estimate_data()
{
    QTest::addColumn<qint64>("msecsPerOwner");
    QTest::addColumn<QStringList>("seconds");
    // The time per owner times the owners' rows still to come of six (the
    // clock moves one step between the start and the end of an owner).
    QTest::newRow("1,5 s") << qint64(1500) << words("8 6 5 3 2");
    // At 300 ms the same rows give 1.5, 1.2, 0.9, 0.6 and 0.3 s, shown as 2, 1, 1, 1 and 0.
    QTest::newRow("under a second") << qint64(300) << words("2 1 1 1 0");
}

// With the pages every owner shares reused, their sections are laid out for
// the first owner only; what their hooks write to the log is written for every
// owner all the same, and the estimate, which the first owner's time would
// overstate, starts from the second.
void TestDocumentRun::sharedPagesLaidOutOnce()
{
    Office office;
    QVERIFY(office.build());
    QVERIFY(office.select(12));
    office.clock.step = 1500;
    office.pages->probe(PageClass::EstadoFinanciero).onBefore = [&office](bool &) {
        office.context.log.append(QStringLiteral("Aviso del estado financiero"));
    };
    const DocumentRunResult result = office.run(true);
    QCOMPARE(result.documents, 5);

    // The first owner's sections, the apportionment pages with their accounts.
    QCOMPARE(office.pageLog.mid(0, 11), kBuilding12Sections.mid(0, 11));
    QStringList others;
    for (int owner = 2; owner <= 5; ++owner)
        others << QStringLiteral("TFormReportPortada") << QStringLiteral("TFormReportFormasdePago");
    // After the first owner, only the cover and the payment forms page print again, once for each
    // of the other four owners.
    QCOMPARE(office.pageLog.mid(kBuilding12Sections.size()), others);
    QCOMPARE(office.caller.untimedLog().count(QStringLiteral("Aviso del estado financiero")), 5);
    // The first and the last owner's PDFs both start with the shared sections, so pages laid out
    // once still appear in every document.
    for (const qint32 owner : {12001, 12005}) {
        const PdfText pdf = readPdfText(office.document(owner));
        QCOMPARE(pdf.texts().mid(0, 3), kBuilding12Sections.mid(0, 3));
    }
    // Four estimates, from the second owner on: 4, 3, 2 and 1 rows still to come at 1.5 s give 6,
    // 4.5, 3 and 1.5 s, shown as 6, 5, 3 and 2.
    QCOMPARE(office.caller.estimates,
             QStringList({QStringLiteral("Tiempo estimado para terminar: 6 segundos..."),
                          QStringLiteral("Tiempo estimado para terminar: 5 segundos..."),
                          QStringLiteral("Tiempo estimado para terminar: 3 segundos..."),
                          QStringLiteral("Tiempo estimado para terminar: 2 segundos...")}));
}

void TestDocumentRun::estimate()
{
    QFETCH(qint64, msecsPerOwner);
    QFETCH(QStringList, seconds);
    Office office;
    QVERIFY(office.build());
    QVERIFY(office.select(12));
    office.clock.step = msecsPerOwner;
    office.run();
    QStringList expected;
    for (const QString &n : seconds)
        expected.append(QStringLiteral("Tiempo estimado para terminar: ") + n + QStringLiteral(" segundos..."));
    QCOMPARE(office.caller.estimates, expected);
}

void TestDocumentRun::tableWalkBetweenOwnersLeavesTheDocumentsUnchanged()
{
    Office office;
    QVERIFY(office.build());
    QVERIFY(office.select(12));
    // The cover shows the building's row, as the real one does.
    office.pages->probe(PageClass::Portada).onBand = [&](Band &band, BandPrint &) {
        // The cover's label takes the NOMBRE of Edificio.DB's current row, so a document would
        // change if the run printed it with that cursor moved.
        band.elements.front().text = office.dm->Edificios.asText(QStringLiteral("NOMBRE"));
    };
    const auto documentTexts = [&] {
        QList<QStringList> texts;
        for (int owner : {12001, 12002, 12003, 12004, 12005})
            texts.append(readPdfText(office.document(owner)).texts());
        return texts;
    };
    QCOMPARE(office.run().documents, 5);
    const QList<QStringList> undisturbed = documentTexts();
    QCOMPARE(
        undisturbed.first().mid(0, 3),
        QStringList({QStringLiteral("Torre"), QStringLiteral("Prueba"), QStringLiteral("TFormReportRemuneraciones")}));
    QVERIFY(undisturbed.first().contains(QStringLiteral("TFormReportProrrateosR3")));

    // Whenever pending events run, a dialog walks Edificio.DB to its last
    // row (building 30, without rounding), as the slip-template dialog does.
    int walks = 0;
    // Each time the caller lets events run, the walk moves the shared Edificios cursor past its
    // last row.
    office.caller.onEvents = [&] {
        data::Table &buildings = office.dm->Edificios;
        for (buildings.first(); !buildings.eof(); buildings.next()) {
        }
        ++walks;
    };
    QCOMPARE(office.run().documents, 5);
    // The walk ran ten times over the five owners and left the cursor on building 30, yet every
    // document's text matches the undisturbed run.
    QCOMPARE(walks, 10);
    QCOMPARE(office.dm->Edificios.asInteger(QStringLiteral("COD")), 30);
    QCOMPARE(documentTexts(), undisturbed);
}

void TestDocumentRun::checkBoxesAreReadWhenTheRunUsesThem_data()
{
    // The boxes before the run and as the user leaves them once the first
    // owner's events have run: t "Generar una prueba", p "Ver el último PDF
    // al terminar", f "Abrir carpeta contenedora al terminar", s
    // "Seleccionar todos".
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("during");
    QTest::addColumn<int>("documents");
    QTest::addColumn<QStringList>("opened"); // the folder, or the owner whose PDF
    QTest::addColumn<bool>("checked");
    const auto row = [](const char *name, const char *before, const char *during, int documents, const char *opened,
                        bool checked) {
        QTest::newRow(name) << QString::fromLatin1(before) << QString::fromLatin1(during) << documents << words(opened)
                            << checked;
    };
    // Turning test mode on while the first owner is made still gives one document, and that test
    // document is opened.
    row("test checked", "s", "ts", 1, "27001", true);
    row("test unchecked", "ts", "s", 2, "", true);
    row("view and folder checked", "s", "pfs", 2, "folder 27002", true);
    row("view and folder unchecked", "pfs", "s", 2, "", true);
    // Unchecking select all during the run leaves every row unchecked, while checking it during
    // the run gives checked rows.
    row("select all unchecked", "s", "", 2, "", false);
    row("select all checked", "", "s", 2, "", true);
}

void TestDocumentRun::checkBoxesAreReadWhenTheRunUsesThem()
{
    QFETCH(QString, before);
    QFETCH(QString, during);
    QFETCH(int, documents);
    QFETCH(QStringList, opened);
    QFETCH(bool, checked);
    // Each letter present turns one box on; a missing letter leaves that box off.
    const auto boxes = [](const QString &letters) {
        return DocumentRunChoices{.testMode = letters.contains(u't'),
                                  .openPdf = letters.contains(u'p'),
                                  .openFolder = letters.contains(u'f'),
                                  .selectAll = letters.contains(u's')};
    };
    Office office;
    QVERIFY(office.build());
    QVERIFY(office.select(27));
    office.caller.boxes = boxes(before);
    office.caller.onEvents = [&] { office.caller.boxes = boxes(during); };

    QCOMPARE(office.run().documents, documents);
    QStringList expected;
    for (const QString &what : opened)
        expected.append(what == QLatin1String("folder") ? QStringLiteral("folder ") + office.folder()
                                                        : QStringLiteral("file ") + office.document(what.toInt()));
    QCOMPARE(office.caller.opened, expected);
    QCOMPARE(office.caller.rows.size(), documents);
    for (const RecipientRow &row : office.caller.rows)
        QCOMPARE(row.checked, checked);
}

void TestDocumentRun::noViewerNorFileManager()
{
    Office office;
    QVERIFY(office.build());
    QVERIFY(office.select(27));
    office.caller.boxes = {.openPdf = true, .openFolder = true};
    // With canOpen false, opening is still tried for both the folder and the PDF, and each failure
    // is logged.
    office.caller.canOpen = false;
    const DocumentRunResult result = office.run();
    QCOMPARE(result.documents, 2);
    QCOMPARE(office.caller.opened.size(), 2);
    // The log says so, and ends with where the documents are.
    QCOMPARE(office.caller.untimedLog().mid(3),
             QStringList({QStringLiteral(": Informes terminados."),
                          QStringLiteral(": No se pudo abrir un administrador de archivos."),
                          QStringLiteral(": No se pudo abrir un visor de PDF."), office.folderLine()}));
    QVERIFY(office.caller.nextEnabled);
}

void TestDocumentRun::failingExportLeavesNoTemporaryFile()
{
    Office office;
    QVERIFY(office.build());
    QVERIFY(office.select(27));
    // Once the second owner's document is laid out, files may not grow past
    // 1 KiB: its PDF fails while being written, as on a full disk.
    struct rlimit saved {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored so that a write past the limit fails with an error instead of ending the
    // process; the old handler and limit are put back after the run.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    int owner = 0;
    // The Notas page prints once per owner, so the counter tells which owner is being laid out;
    // the limit is lowered to 1024 bytes at the second.
    office.pages->probe(PageClass::Notas).onBefore = [&](bool &) {
        if (++owner == 2) {
            struct rlimit small = saved;
            small.rlim_cur = 1024;
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
    };
    const DocumentRunResult result = office.run();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);

    QCOMPARE(result.outcome, DocumentRunOutcome::Failed);
    QCOMPARE(result.documents, 1);
    // The first owner's PDF, written before the limit was lowered, is larger than the 1 KiB the
    // second could not pass.
    QVERIFY(QFileInfo(office.document(27001)).size() > 1024);
    QCOMPARE(office.caller.messages.size(), 1);
    const QString cause = office.caller.messages.first();
    QVERIFY2(cause.contains(office.document(27002)), qPrintable(cause));
    QVERIFY2(cause.contains(QStringLiteral("el archivo supera el tamaño máximo que admite el disco")),
             qPrintable(cause));
    QVERIFY2(cause.endsWith(QStringLiteral("\n\nLa creación se detuvo: 1 de 2 informes creados.")), qPrintable(cause));
    // The write error is the message up to the blank line; the log shows it in parentheses,
    // followed by the stop line and the folder line.
    const QString writeError = cause.section(QStringLiteral("\n\n"), 0, 0);
    QCOMPARE(office.caller.untimedLog().mid(office.caller.log.size() - 3),
             QStringList({QStringLiteral(": Error al crear PDF (") + writeError + QLatin1Char(')'),
                          QStringLiteral("La creación se detuvo: 1 de 2 informes creados."), office.folderLine()}));
    QVERIFY(!office.caller.untimedLog().contains(QStringLiteral(": Informes terminados.")));
    // Nothing half-written: the first owner's PDF and the attachments
    // folder, no PDF under the second owner's name, no temporary file.
    QCOMPARE(QDir(office.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList({QStringLiteral("Adjuntos"), QStringLiteral("Expensas ABRIL 2024-27001.pdf"),
                          QStringLiteral("Irvalta.lock")}));
    // The window is usable again; the send step stays closed.
    QVERIFY(office.caller.createEnabled);
    QVERIFY(!office.caller.nextEnabled);
    QVERIFY(!office.caller.busy);
    QVERIFY(!office.caller.cancelVisible);
    QVERIFY(!office.caller.progressVisible);
    QCOMPARE(office.caller.estimate, QString());
    QVERIFY(!office.dm->Liquidacion.filtered());
}

void TestDocumentRun::documentNameTakenByAFolder()
{
    Office office;
    QVERIFY(office.build());
    QVERIFY(office.select(27));
    // While the second owner's document is laid out, a folder takes the
    // name of its PDF.
    int owner = 0;
    office.pages->probe(PageClass::Notas).onBefore = [&](bool &) {
        if (++owner == 2)
            QDir().mkpath(office.document(27002));
    };
    const DocumentRunResult result = office.run();
    QCOMPARE(result.outcome, DocumentRunOutcome::Failed);
    QCOMPARE(result.documents, 1);
    QCOMPARE(office.caller.messages.size(), 1);
    QVERIFY2(office.caller.messages.first().contains(office.document(27002)),
             qPrintable(office.caller.messages.first()));
    QVERIFY(QFileInfo(office.document(27002)).isDir());
    // Four entries: the attachments folder, the first PDF, the lock file, and the folder standing
    // where the second PDF would go.
    QCOMPARE(QDir(office.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 4);
}

// Liquidacion.DB replaced by the administration program while the second
// owner's document is laid out: that document is not written and the run
// stops naming the table, so that no document mixes the two states.
void TestDocumentRun::tableReplacedDuringTheRun()
{
    Office office;
    QVERIFY(office.build());
    QVERIFY(office.select(27));
    QTemporaryDir other;
    QString text = runOfficeText();
    // The copy's table differs in one row's owner, so replacing the file changes its content under
    // the open data module.
    text.replace(QStringLiteral("| 27 | 3 | 0 | 27002 |"), QStringLiteral("| 27 | 3 | 0 | 27099 |"));
    QVERIFY(makedb::buildFromText(text, other.path()).ok());
    const QString table = office.tables() + QStringLiteral("/Liquidacion.DB");
    int owner = 0;
    office.pages->probe(PageClass::Notas).onBefore = [&](bool &) {
        if (++owner == 2) {
            // Done while the second owner's Notas page is laid out, between the first document and
            // the second.
            QFile::remove(table);
            QFile::copy(other.filePath(QStringLiteral("Liquidacion.DB")), table);
        }
    };
    const DocumentRunResult result = office.run();
    QCOMPARE(result.outcome, DocumentRunOutcome::Failed);
    QCOMPARE(result.documents, 1);
    QCOMPARE(office.caller.messages.size(), 1);
    QVERIFY2(office.caller.messages.first().startsWith(QStringLiteral("La tabla Liquidacion.DB cambió mientras se "
                                                                      "creaban los informes")),
             qPrintable(office.caller.messages.first()));
    QVERIFY2(office.caller.messages.first().endsWith(QStringLiteral("La creación se detuvo: 1 de 2 informes creados.")),
             qPrintable(office.caller.messages.first()));
    QCOMPARE(pdfFiles(office.folder()), QStringList{QFileInfo(office.document(27001)).fileName()});
    QVERIFY(!office.caller.nextEnabled);
}

// Another process holds the settlement folder: the run makes nothing and
// says who holds it.
void TestDocumentRun::folderClaimedByAnotherProcess()
{
    Office office;
    QVERIFY(office.build());
    QVERIFY(office.select(27));
    QVERIFY(QDir().mkpath(office.folder()));
    QProcess holder;
    // The flock utility holds the run's lock file from a child process for up to a minute.
    holder.start(
        QStringLiteral("flock"),
        {QStringLiteral("-o"), office.folder() + RunLock::fileName(), QStringLiteral("sleep"), QStringLiteral("60")});
    QVERIFY(holder.waitForStarted());
    // Retries for up to 10 seconds until taking the lock fails, so the run starts only once the
    // child holds it; the child is killed after the run.
    QTRY_VERIFY_WITH_TIMEOUT(!RunLock::take(office.folder()), 10000);
    const DocumentRunResult result = office.run();
    holder.kill();
    holder.waitForFinished();
    QCOMPARE(result.outcome, DocumentRunOutcome::NotStarted);
    QCOMPARE(result.documents, 0);
    QCOMPARE(pdfFiles(office.folder()), QStringList());
    QCOMPARE(office.caller.messages.size(), 1);
    QVERIFY2(office.caller.messages.first().startsWith(QStringLiteral("Los informes de esta liquidación ya se están "
                                                                      "creando o enviando")),
             qPrintable(office.caller.messages.first()));
    QVERIFY(office.caller.createEnabled);
}

void TestDocumentRun::tableErrorEndsTheRun()
{
    Office office;
    QVERIFY(office.build());
    QVERIFY(office.select(27));
    int owner = 0;
    office.pages->probe(PageClass::Juicios).onBefore = [&](bool &) {
        // At the second owner the Juicios filter names a field the table lacks, and the run stops
        // with a message naming that field.
        if (++owner == 2)
            office.dm->Juicios.setFilter(QStringLiteral("NOHAY = 1"));
    };
    const DocumentRunResult result = office.run();
    QCOMPARE(result.outcome, DocumentRunOutcome::Failed);
    QCOMPARE(result.documents, 1);
    QCOMPARE(office.caller.messages.size(), 1);
    QVERIFY2(office.caller.messages.first().contains(QStringLiteral("NOHAY")),
             qPrintable(office.caller.messages.first()));
    QVERIFY(QFileInfo(office.document(27001)).isFile());
    QVERIFY(!QFileInfo::exists(office.document(27002)));
    QCOMPARE(pdfFiles(office.folder()).size(), 1);
    QVERIFY(office.caller.createEnabled);
    QVERIFY(!office.caller.busy);
}

void TestDocumentRun::slipTemplateMissing()
{
    Office office;
    const QString missing = office.dir.filePath(QStringLiteral("no/Boleta.QR2"));
    QVERIFY(office.build(QStringLiteral("Mayo 2024"), missing));
    QVERIFY(office.select(12));
    QCOMPARE(office.shown.slipTemplatePath, missing);
    // A line put in the log beforehand stays the only one: a missing template stops the run before
    // the start line and before any folder is made.
    office.caller.log = QStringList(QStringLiteral("anterior"));
    const DocumentRunResult result = office.run();
    QCOMPARE(result.outcome, DocumentRunOutcome::NotStarted);
    QCOMPARE(office.caller.messages, QStringList(QStringLiteral("No se encuentró el archivo ") + missing));
    QCOMPARE(office.caller.log, QStringList(QStringLiteral("anterior")));
    QVERIFY(!QFileInfo::exists(office.work()));
    QVERIFY(office.caller.createEnabled);
}

void TestDocumentRun::slipTemplateRefused()
{
    Office office;
    const QString path = office.dir.filePath(QStringLiteral("Boleta.QR2"));
    // This content is not the one ProbeSlips accepts, so the load fails and its error goes both to
    // the log and to a message box.
    QVERIFY(writeFile(path, "{\"no\": \"soy una boleta\"}"));
    QVERIFY(office.build(QStringLiteral("Mayo 2024"), path));
    QVERIFY(office.select(12));
    const DocumentRunResult result = office.run();
    QCOMPARE(result.outcome, DocumentRunOutcome::NotStarted);
    const QString error = QStringLiteral("El archivo ") + path + QStringLiteral(" no es una boleta válida: prueba");
    QCOMPARE(office.caller.untimedLog(), QStringList(QStringLiteral(": ") + error));
    QCOMPARE(office.caller.messages, QStringList(error));
    QVERIFY(!QFileInfo::exists(office.work()));
    QVERIFY(office.caller.createEnabled);
}

void TestDocumentRun::slipPerOwnerWithItsOwnFilter()
{
    Office office;
    const QString path = office.dir.filePath(QStringLiteral("Boleta.QR2"));
    QVERIFY(writeFile(path, "boleta de prueba"));
    QVERIFY(office.build(QStringLiteral("Mayo 2024"), path));
    QVERIFY(office.select(27));
    int hookCalls = 0;
    bool foundByName = false;
    // Built directly, without a clock, so that the slip band hook can be set before the run.
    DocumentRun run(office.caller, *office.dm, office.context, *office.pages, *office.slips, office.cancel);
    run.setSlipBandHook([&](SlipForm &form, Band &, BandPrint &) {
        ++hookCalls;
        // Checks the case-insensitive lookup: a differently cased name finds the label, and an
        // unknown one gives nullptr.
        foundByName = form.component(u"labelPRUEBA") != nullptr && form.component(u"NoExiste") == nullptr;
    });
    DocumentRunOptions options;
    options.workFolder = office.work();
    options.reuseSharedPages = false; // the probe pages log every owner's sections
    const DocumentRunResult result = run.run(office.shown, options);
    QCOMPARE(result.documents, 2);
    // One load to check the file, then one form per owner.
    QCOMPARE(office.slips->loads, 3);
    QCOMPARE(hookCalls, 2);
    QVERIFY(foundByName);

    // The slip's section prints between the last two page footers, and cleanUp follows the owner's
    // last section.
    const QStringList expectedOwner = {QStringLiteral("TFormReportPortada"),
                                       QStringLiteral("TFormReportSueldosYAportes"),
                                       QStringLiteral("TFormReportGastosPagados"),
                                       QStringLiteral("TFormReportEstadoFinanciero"),
                                       QStringLiteral("TFormReportEstadoFinancieroOC"),
                                       QStringLiteral("TFormReportMovimientosBancarios"),
                                       QStringLiteral("TFormReportEstadoPatrimonial"),
                                       QStringLiteral("TFormReportJuicios"),
                                       QStringLiteral("TFormReportNotas"),
                                       QStringLiteral("TFormPageFooter"),
                                       QStringLiteral("TFormReportProrrateos 0"),
                                       QStringLiteral("TFormReportFormasdePago"),
                                       QStringLiteral("TFormPageFooter"),
                                       QStringLiteral("Boleta"),
                                       QStringLiteral("TFormPageFooter"),
                                       QStringLiteral("cleanUp")};
    // Each owner's entries start with the prepare line, showing the filter the run set on the
    // slip's dataset for that owner and the one row it selects.
    const auto owner = [&](int code) {
        return QStringList(QStringLiteral("prepare (Edificio = 27) and (Numero = 3) and (TipoCuenta = 0) and "
                                          "(Propietari = %1) rows 1")
                               .arg(code))
            + expectedOwner;
    };
    QCOMPARE(office.pageLog, owner(27001) + owner(27002));
    // The slip's name appears exactly once in the second owner's PDF.
    QCOMPARE(readPdfText(office.document(27002)).texts().filter(QStringLiteral("Boleta")),
             QStringList(QStringLiteral("Boleta")));
}

IRVALTA_TEST(TestDocumentRun)
