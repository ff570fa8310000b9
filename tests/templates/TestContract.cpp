/*
 * Tests the slip contract, the component names that the slip filling fills. The checks cover name
 * matching and edit distance, the warnings checkContract gives for a template, what contractUse
 * reports for each contract entry, the consistency of the contract table itself, and whether the
 * documentation's table lists the same names. Templates come from templateOf, which turns
 * "kind:name" specs into one detail band, so each case states only its components. The two demo
 * templates loaded from the source tree must give no remark. Each data-driven slot runs once per
 * row its _data slot adds.
 */
#include "TestContract.h"

#include "TestRegistry.h"
#include "templates/SlipContract.h"
#include "templates/SlipTemplateFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace irvalta::templates;

// Lets NameMatch serve as a QTest data column and be fetched by QFETCH.
Q_DECLARE_METATYPE(irvalta::templates::NameMatch)

namespace {

// "memo:MemoDetalle1", "label:LabelUF", "field:DataX" -> one detail band.
SlipTemplate templateOf(const QStringList &components)
{
    SlipTemplate t;
    // Every template built here carries a dataset, whether or not it has data fields.
    t.dataset = Dataset();
    Band band;
    band.kind = BandKind::Detail;
    band.height = 100;
    double top = 0;
    for (const QString &spec : components) {
        const QString kind = spec.section(u':', 0, 0);
        Component c;
        // Everything after the first colon is the name, so "memo:" gives an unnamed memo.
        c.name = spec.section(u':', 1);
        // Components stack down the band 5 high and 40 wide: three specs get tops 0, 5 and 10, and
        // up to 20 specs fit the band height of 100.
        c.box = {0, top, 40, 5};
        top += 5;
        // Any kind other than "memo" or "field" becomes a label, including "label" itself.
        if (kind == u"memo")
            c.content = Memo{};
        else if (kind == u"field")
            c.content = DataField{QStringLiteral("PROPIETARI"), QString(), {}};
        else
            c.content = Label{QStringLiteral("x"), {}};
        band.components.push_back(c);
    }
    t.bands.push_back(band);
    return t;
}

// Gives the first half of the "Issue:component" strings compared in warnsAboutTemplates; an
// unlisted value gives an empty string.
QString issueName(ContractWarning::Issue issue)
{
    using I = ContractWarning::Issue;
    switch (issue) {
    case I::LetterCase:
        return QStringLiteral("LetterCase");
    case I::Blanks:
        return QStringLiteral("Blanks");
    case I::Typo:
        return QStringLiteral("Typo");
    case I::WrongKind:
        return QStringLiteral("WrongKind");
    case I::MissingNeeded:
        return QStringLiteral("MissingNeeded");
    case I::MissingSource:
        return QStringLiteral("MissingSource");
    }
    return {};
}

} // namespace

void TestContract::matchesNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<NameMatch>("match");
    QTest::addColumn<QStringList>("contractNames");

    const auto row = [](const char *tag, const char16_t *name, NameMatch match, QStringList names) {
        QTest::newRow(tag) << QString::fromUtf16(name) << match << names;
    };
    using M = NameMatch;
    row("exact memo", u"MemoDetalle1", M::Exact, {QStringLiteral("MemoDetalle1")});
    row("exact label", u"CPETRV", M::Exact, {QStringLiteral("CPETRV")});
    row("lower case", u"memodetalle1", M::LetterCase, {QStringLiteral("MemoDetalle1")});
    row("upper case", u"LABELUF", M::LetterCase, {QStringLiteral("LabelUF")});
    // Differs from the contract name only in letter case, however many letters differ.
    row("mixed case", u"BarcodeRoela", M::LetterCase, {QStringLiteral("BarCodeROELA")});
    // Underscores and blanks count as Blanks even when letter case also differs, as the next row
    // shows.
    row("underscore", u"Memo_Detalle1", M::Blanks, {QStringLiteral("MemoDetalle1")});
    row("underscore, case", u"LABEL_UF", M::Blanks, {QStringLiteral("LabelUF")});
    row("inner blank", u"Label UF", M::Blanks, {QStringLiteral("LabelUF")});
    row("leading blank", u" LabelUF", M::Blanks, {QStringLiteral("LabelUF")});
    row("trailing blank", u"BarCodeTRV ", M::Blanks, {QStringLiteral("BarCodeTRV")});
    row("letter missing", u"MemoDetale1", M::Typo, {QStringLiteral("MemoDetalle1")});
    row("letters swapped", u"MemoDeatlle1", M::Typo, {QStringLiteral("MemoDetalle1")});
    row("swap in capitals", u"BarCodeROLEA", M::Typo, {QStringLiteral("BarCodeROELA")});
    row("short name swap", u"CPETVR", M::Typo, {QStringLiteral("CPETRV")});
    row("letter extra", u"MontosDeudaDetalllada", M::Typo, {QStringLiteral("MontosDeudaDetallada")});
    // A long name stays a Typo two edits away, while "LabUF" below, also two away from "LabelUF",
    // is Unrelated; how many edits are tolerated depends on the name's length.
    row("two letters, long", u"MontosDeudaDetalad", M::Typo, {QStringLiteral("MontosDeudaDetallada")});
    row("wrong letter, case", u"labelmontoenletraz", M::Typo, {QStringLiteral("LabelMontoEnLetras")});
    // LabelUF4 is not itself a contract name, and all three near names come back in this order.
    row("ambiguous", u"LabelUF4", M::Typo,
        {QStringLiteral("LabelUF"), QStringLiteral("LabelUF2"), QStringLiteral("LabelUF3")});
    row("two copies", u"MemoDetalle12", M::Typo, {QStringLiteral("MemoDetalle1"), QStringLiteral("MemoDetalle2")});
    row("letter missing, short", u"LabelF", M::Typo, {QStringLiteral("LabelUF")});
    row("two letters, short", u"LabUF", M::Unrelated, {});
    row("two off short", u"Label2", M::Unrelated, {});
    // Names the contract does not fill and that are not near any contract name are Unrelated, as
    // is the empty name.
    row("caption label", u"LabelTotal1Tit", M::Unrelated, {});
    row("receipt caption", u"LabelReciboTit", M::Unrelated, {});
    row("own name", u"LabelTituloBoleta", M::Unrelated, {});
    row("data field", u"DataNombrePro", M::Unrelated, {});
    row("empty", u"", M::Unrelated, {});
}

void TestContract::matchesNames()
{
    QFETCH(QString, name);
    QFETCH(NameMatch, match);
    QFETCH(QStringList, contractNames);
    const NameMatchResult result = matchContractName(name);
    // Both enums are compared as ints so QCOMPARE never has to print a NameMatch.
    QCOMPARE(int(result.match), int(match));
    QCOMPARE(result.contractNames, contractNames);
}

void TestContract::distance_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("distance");
    QTest::newRow("same") << QStringLiteral("LabelUF") << QStringLiteral("LabelUF") << 0;
    // Letter case adds nothing to the distance.
    QTest::newRow("case only") << QStringLiteral("labeluf") << QStringLiteral("LabelUF") << 0;
    QTest::newRow("one deleted") << QStringLiteral("LabelU") << QStringLiteral("LabelUF") << 1;
    // A swap of two neighbouring letters counts as one edit, not two changes.
    QTest::newRow("one swap") << QStringLiteral("LabelFU") << QStringLiteral("LabelUF") << 1;
    QTest::newRow("one changed") << QStringLiteral("LabelUG") << QStringLiteral("LabelUF") << 1;
    QTest::newRow("from empty") << QString() << QStringLiteral("abc") << 3;
    QTest::newRow("to empty") << QStringLiteral("abc") << QString() << 3;
    QTest::newRow("three") << QStringLiteral("LabelReciboTit") << QStringLiteral("LabelReciboNro") << 3;
    // Optimal string alignment: no substring is edited twice.
    QTest::newRow("osa") << QStringLiteral("CA") << QStringLiteral("ABC") << 3;
}

void TestContract::distance()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, distance);
    QCOMPARE(nameDistance(a, b), distance);
    // The distance must be symmetric, so each row is checked both ways.
    QCOMPARE(nameDistance(b, a), distance);
}

void TestContract::warnsAboutTemplates_data()
{
    QTest::addColumn<QStringList>("components");
    QTest::addColumn<QStringList>("issues"); // "Issue:component" in template order
    QTest::addColumn<QString>("firstText");

    // A memo pair whose partners are both present and both memos raises no warning.
    QTest::newRow("sound pair") << QStringList{QStringLiteral("memo:MemoDetalleRV"),
                                               QStringLiteral("memo:MemoMontosRV")}
                                << QStringList{} << QString();
    QTest::newRow("own names") << QStringList{QStringLiteral("label:LabelTitulo"), QStringLiteral("field:DataNombre"),
                                              QStringLiteral("label:LabelTotal1Tit")}
                               << QStringList{} << QString();
    // The misspelt memo is not counted as MemoDetalle1, so its correctly spelt partner is left
    // without its need too.
    QTest::newRow("misspelt memo")
        << QStringList{QStringLiteral("memo:MemoDetale1"), QStringLiteral("memo:MemoMontos1")}
        << QStringList{QStringLiteral("Typo:MemoDetale1"), QStringLiteral("MissingNeeded:MemoMontos1")}
        << QStringLiteral("El programa no llena \"MemoDetale1\": ¿quiso decir \"MemoDetalle1\"?");
    QTest::newRow("misspelt bar code") << QStringList{QStringLiteral("label:BarCodeROLEA")}
                                       << QStringList{QStringLiteral("Typo:BarCodeROLEA")}
                                       << QStringLiteral(
                                              "El programa no llena \"BarCodeROLEA\": ¿quiso decir \"BarCodeROELA\"?");
    QTest::newRow("ambiguous")
        << QStringList{QStringLiteral("label:LabelUF4")} << QStringList{QStringLiteral("Typo:LabelUF4")}
        << QStringLiteral("El programa no llena \"LabelUF4\": ¿quiso decir \"LabelUF\", \"LabelUF2\" o \"LabelUF3\"?");
    QTest::newRow("underscore")
        << QStringList{QStringLiteral("label:Label_UF")} << QStringList{QStringLiteral("Blanks:Label_UF")}
        << QStringLiteral(
               "El programa no llena \"Label_UF\": difiere de \"LabelUF\" solo en espacios o guiones bajos.");
    QTest::newRow("letter case")
        << QStringList{QStringLiteral("label:labeluf")} << QStringList{QStringLiteral("LetterCase:labeluf")}
        << QStringLiteral("\"labeluf\" se llena igual (los nombres no distinguen mayúsculas de minúsculas), "
                          "pero el programa lo escribe \"LabelUF\".");
    QTest::newRow("memo under a label's name")
        << QStringList{QStringLiteral("memo:LabelUF")} << QStringList{QStringLiteral("WrongKind:LabelUF")}
        << QStringLiteral(
               "El programa no llena \"LabelUF\": es un memo y el programa llena una etiqueta con ese nombre.");
    QTest::newRow("data field under a label's name")
        << QStringList{QStringLiteral("field:ReciboNro")} << QStringList{QStringLiteral("WrongKind:ReciboNro")}
        << QStringLiteral("El programa no llena \"ReciboNro\": es un campo de datos y el programa llena una "
                          "etiqueta con ese nombre.");
    QTest::newRow("memo without partner")
        << QStringList{QStringLiteral("memo:MemoDetalle1")} << QStringList{QStringLiteral("MissingNeeded:MemoDetalle1")}
        << QStringLiteral("El programa no llena \"MemoDetalle1\": falta \"MemoMontos1\".");
    // A partner of the wrong kind does not satisfy the need, so both components warn.
    QTest::newRow("partner of the wrong kind")
        << QStringList{QStringLiteral("memo:MemoDetalleRV"), QStringLiteral("label:MemoMontosRV")}
        << QStringList{QStringLiteral("MissingNeeded:MemoDetalleRV"), QStringLiteral("WrongKind:MemoMontosRV")}
        << QStringLiteral("El programa no llena \"MemoDetalleRV\": falta \"MemoMontosRV\".");
    // A copy needs both originals; with two missing, the text uses "faltan … y …".
    QTest::newRow("copy without original")
        << QStringList{QStringLiteral("memo:MemoDetalle2"), QStringLiteral("memo:MemoMontos2")}
        << QStringList{QStringLiteral("MissingNeeded:MemoDetalle2"), QStringLiteral("MissingNeeded:MemoMontos2")}
        << QStringLiteral("El programa no llena \"MemoDetalle2\": faltan \"MemoDetalle1\" y \"MemoMontos1\".");
    // MissingSource, not MissingNeeded: these are filled, but the ROELA code and total stay empty
    // without the memo block they are computed from.
    QTest::newRow("ROELA without its block")
        << QStringList{QStringLiteral("label:BarCodeROELA"), QStringLiteral("label:RoelaTotal1")}
        << QStringList{QStringLiteral("MissingSource:BarCodeROELA"), QStringLiteral("MissingSource:RoelaTotal1")}
        << QStringLiteral(
               "\"BarCodeROELA\" queda vacío: faltan \"MemoDetalle1\" y \"MemoMontos1\", de donde sale su total.");
    QTest::newRow("ROELA total without the code")
        << QStringList{QStringLiteral("memo:MemoDetalle1"), QStringLiteral("memo:MemoMontos1"),
                       QStringLiteral("label:RoelaTotal3")}
        << QStringList{QStringLiteral("MissingNeeded:RoelaTotal3")}
        << QStringLiteral("El programa no llena \"RoelaTotal3\": faltan \"BarCodeROELA\" y \"RoelaTotal1\".");
    // The shown pair lacks MemoCreditos, and the first warning's text names only that one.
    QTest::newRow("statement of account")
        << QStringList{QStringLiteral("memo:MemoDetalles"), QStringLiteral("memo:MemoDebitos")}
        << QStringList{QStringLiteral("MissingNeeded:MemoDetalles"), QStringLiteral("MissingNeeded:MemoDebitos")}
        << QStringLiteral("El programa no llena \"MemoDetalles\": falta \"MemoCreditos\".");
    QTest::newRow("copy of Pago Facil code")
        << QStringList{QStringLiteral("label:BarCodePF2")} << QStringList{QStringLiteral("MissingNeeded:BarCodePF2")}
        << QStringLiteral("El programa no llena \"BarCodePF2\": falta \"BarCodePF\".");
}

void TestContract::warnsAboutTemplates()
{
    QFETCH(QStringList, components);
    QFETCH(QStringList, issues);
    QFETCH(QString, firstText);
    const SlipTemplate t = templateOf(components);
    // The template must pass its own check first, so every warning comes from the contract alone.
    QCOMPARE(t.check().error(), QString());
    const std::vector<ContractWarning> warnings = checkContract(t);
    QStringList found;
    for (const ContractWarning &w : warnings) {
        found.append(issueName(w.issue) + u':' + w.component);
        // Each warning's ref must point at the very component it names.
        QCOMPARE(t.bands[w.ref.band].components[w.ref.index].name, w.component);
        // LetterCase alone is a Note, because such a name is still filled; every other issue is a
        // Warning.
        QCOMPARE(int(w.severity),
                 int(w.issue == ContractWarning::Issue::LetterCase ? ContractWarning::Severity::Note
                                                                   : ContractWarning::Severity::Warning));
    }
    QCOMPARE(found, issues);
    // Only the first warning's text is compared; the rest are checked by issue and name.
    QCOMPARE(warnings.empty() ? QString() : warnings.front().text, firstText);
}

void TestContract::demoTemplatesHaveNoRemarks_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("Boleta") << QStringLiteral(IRVALTA_SOURCE_DIR "/demo/Boleta.QR2");
    QTest::newRow("BoletaRV") << QStringLiteral(IRVALTA_SOURCE_DIR "/demo/BoletaRV.QR2");
}

void TestContract::demoTemplatesHaveNoRemarks()
{
    QFETCH(QString, file);
    const auto t = loadTemplate(file);
    QVERIFY2(t, qPrintable(t.error()));
    QStringList texts;
    for (const ContractWarning &w : checkContract(*t))
        texts.append(w.text);
    QCOMPARE(texts, QStringList());
    // ...and the demo does carry contract names, all of them filled.
    int carried = 0;
    for (const ContractUse &use : contractUse(*t)) {
        // Entries without a ref are contract names the template does not carry.
        if (!use.ref)
            continue;
        ++carried;
        QVERIFY2(use.filled, qPrintable(use.entry->name + u' ' + use.note));
        QCOMPARE(use.note, QString());
    }
    // Requires at least 30 carried names, so a template carrying none cannot pass the loop above
    // vacuously.
    QVERIFY(carried >= 30);
}

void TestContract::tellsWhatTheTemplateCarries()
{
    // Mixes a memo whose partner is absent, a lowercase label, a memo under a label's name and a
    // ROELA code without its memo block.
    const SlipTemplate t = templateOf({QStringLiteral("memo:MemoDetalleRV"), QStringLiteral("label:labeluf"),
                                       QStringLiteral("memo:LabelUF2"), QStringLiteral("label:BarCodeROELA")});
    QHash<QString, ContractUse> uses;
    for (const ContractUse &use : contractUse(t))
        uses.insert(use.entry->name, use);
    // contractUse gives one entry per contract name, carried or not; names are unique, so the hash
    // loses none.
    QCOMPARE(int(uses.size()), int(slipContract().size()));

    QVERIFY(uses[QStringLiteral("MemoDetalleRV")].ref.has_value());
    QVERIFY(!uses[QStringLiteral("MemoDetalleRV")].filled);
    QCOMPARE(uses[QStringLiteral("MemoDetalleRV")].note, QStringLiteral("no se llena: falta \"MemoMontosRV\""));

    QVERIFY(uses[QStringLiteral("LabelUF")].filled); // letter case does not matter to the filling
    // Index 1 is the second spec, found under "labeluf" despite the case.
    QCOMPARE(uses[QStringLiteral("LabelUF")].ref->index, 1);

    QVERIFY(!uses[QStringLiteral("LabelUF2")].filled);
    QCOMPARE(uses[QStringLiteral("LabelUF2")].note, QStringLiteral("no se llena: es un memo, no una etiqueta"));

    QVERIFY(uses[QStringLiteral("BarCodeROELA")].filled);
    QCOMPARE(uses[QStringLiteral("BarCodeROELA")].note,
             QStringLiteral("queda vacío: faltan \"MemoDetalle1\" y \"MemoMontos1\", de donde sale su total"));

    // A name the template lacks has no ref and no note, even though its partner is present.
    QVERIFY(!uses[QStringLiteral("MemoMontosRV")].ref.has_value());
    QVERIFY(!uses[QStringLiteral("MemoMontosRV")].filled);
    QCOMPARE(uses[QStringLiteral("MemoMontosRV")].note, QString());
}

void TestContract::contractIsConsistent()
{
    // The names of the documentation's table, each once; every name a
    // partner list mentions is itself in the contract.
    QSet<QString> seen;
    for (const ContractName &entry : slipContract()) {
        // Names must be unique after case folding, since matching ignores letter case.
        QVERIFY2(!seen.contains(entry.name.toCaseFolded()), qPrintable(entry.name));
        seen.insert(entry.name.toCaseFolded());
        // A lowercase lookup must return the very entry from slipContract, not a copy.
        QCOMPARE(contractName(entry.name.toLower()), &entry);
        for (const QString &other : entry.needs + entry.dependsOn)
            QVERIFY2(contractName(other), qPrintable(other));
        QVERIFY(!contractGroupTitle(entry.group).isEmpty());
        // Only bar codes may carry a point size; BarCodePF2 is a bar code with size 0.
        if (entry.barcodePointSize > 0)
            QVERIFY(entry.barcode);
    }
    // Pins the contract at 56 names, so adding or removing one also means updating this count and
    // the documentation's table.
    QCOMPARE(int(slipContract().size()), 56);
    QCOMPARE(contractName(u"BarCodeROELA")->barcodePointSize, 17.0);
    QCOMPARE(contractName(u"BarCodeTRV")->barcodePointSize, 15.0);
    QCOMPARE(contractName(u"BarCodePF2")->barcodePointSize, 0.0);
    QVERIFY(contractName(u"BarCodePF2")->barcode);
    QVERIFY(!contractName(u"LabelUF4"));
}

void TestContract::documentationListsTheSameNames()
{
    // docs/slip-template.md tells template designers the names; its table
    // must be this list.
    QFile file(QStringLiteral(IRVALTA_SOURCE_DIR "/docs/slip-template.md"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("## Names the slip filling fills"));
    QVERIFY(start >= 0);
    // The section runs up to the next level-two heading after its own.
    const qsizetype end = text.indexOf(QStringLiteral("\n## "), start + 1);
    QSet<QString> documented;
    // Expands a documented range such as `MemoDetalle1` to `MemoDetalle3` into MemoDetalle1,
    // MemoDetalle2 and MemoDetalle3; the backreference requires both ends to share the prefix. The
    // name pattern also picks up both ends, which only adds them to the set again.
    static const QRegularExpression range(QStringLiteral("`([A-Za-z]+)(\\d+)` to `\\1(\\d+)`"));
    static const QRegularExpression name(QStringLiteral("`([A-Za-z][A-Za-z0-9]*)`"));
    for (const QString &line : text.mid(start, end - start).split(u'\n')) {
        // Only table rows count; the header row, which starts with "| Use", is skipped.
        if (!line.startsWith(u'|') || line.startsWith(QStringLiteral("| Use")))
            continue;
        for (const QRegularExpressionMatch &m : range.globalMatch(line))
            for (int n = m.captured(2).toInt(); n <= m.captured(3).toInt(); ++n)
                documented.insert(m.captured(1) + QString::number(n));
        for (const QRegularExpressionMatch &m : name.globalMatch(line))
            documented.insert(m.captured(1));
    }
    QSet<QString> contract;
    for (const ContractName &entry : slipContract())
        contract.insert(entry.name);
    // Both differences must be empty: the documentation lists no name the contract lacks, and the
    // contract has none the documentation leaves out.
    QCOMPARE(documented - contract, QSet<QString>());
    QCOMPARE(contract - documented, QSet<QString>());
}

IRVALTA_TEST(TestContract)
