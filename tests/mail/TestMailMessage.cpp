/*
 * Tests the owner mail pipeline: filling placeholders, the HTML and plain body line lists,
 * composing an OwnerMessage into wire bytes, quoted-printable encoding, recipient list rows and
 * the choice of SMTP endpoint. SmtpTestServer::parse reads the composed bytes back into JSON with
 * headers, a part tree and defects, and typeTree and fileNames flatten that JSON for comparison.
 * sampleMessage supplies one fixed message, which each composition test adjusts before calling
 * composeOwnerMessage. initTestCase fixes the default locale before any test runs.
 */
#include "TestMailMessage.h"

#include "SmtpTestServer.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "mail/MailMessage.h"
#include "mail/Mime.h"
#include "mail/SmtpSession.h"
#include "util/RecipientRow.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace irvalta;
using namespace irvalta::mail;

namespace {

// Period, due date and total, in that order. The period holds &, < and >, so HTML escaping shows
// up in the results.
const BodyValues kValues{QStringLiteral("ENERO & FEBRERO <2015>"), QStringLiteral("10/2/15"),
                         QStringLiteral("$ 1.234,56")};

// Flattens a parsed part into its content type followed by its children's trees in brackets. A
// plain part and an HTML part under an alternative part give
// multipart/alternative(text/plain,text/html), and a leaf gives only its type.
QString typeTree(const QJsonObject &part)
{
    QString tree = part.value(QStringLiteral("content_type")).toString();
    const QJsonArray parts = part.value(QStringLiteral("parts")).toArray();
    if (parts.isEmpty())
        return tree;
    QStringList children;
    for (const QJsonValue &child : parts)
        children.append(typeTree(child.toObject()));
    return tree + QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Lists, in part order, the file names of the direct children marked as attachments; nested parts
// are not searched.
QStringList fileNames(const QJsonObject &part)
{
    QStringList names;
    for (const QJsonValue &child : part.value(QStringLiteral("parts")).toArray()) {
        const QJsonObject object = child.toObject();
        if (object.value(QStringLiteral("disposition")).toString() == QStringLiteral("attachment"))
            names.append(object.value(QStringLiteral("filename")).toString());
    }
    return names;
}

// A message with a non-ASCII sender name, two blind copies separated by ';' and a space, a
// one-line body template and a fixed date with a minus-three-hour offset, so the Date header and
// the bodies can be predicted.
OwnerMessage sampleMessage()
{
    OwnerMessage message;
    message.sender = QStringLiteral("Administración Pérez <envios@oficina.com.ar>");
    message.recipient = QStringLiteral("ana@correo.com.ar");
    message.blindCopies = QStringLiteral("copia1@oficina.com.ar; copia2@oficina.com.ar");
    message.subject = QStringLiteral("Expensas ENERO 2015 - Torre Ñandú 1 A");
    message.bodyTemplate = {QStringLiteral("Total: [total]")};
    message.values = kValues;
    message.senderName = QStringLiteral("Pérez & Cía");
    message.date = QDateTime(QDate(2026, 3, 5), QTime(14, 30), QTimeZone(-3 * 3600));
    return message;
}

} // namespace

void TestMailMessage::initTestCase()
{
    // Runs once before all tests and sets the default locale for the whole class, so output that
    // depends on the locale does not change from machine to machine.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
}

void TestMailMessage::fillBodyPlaceholders_data()
{
    // Each row gives one template line with its expected HTML and plain results. Placeholders
    // match in any case. HTML wraps the due date and the total in strong but not the period. Only
    // the filled value is escaped, while the template's own markup stays, and unfinished brackets
    // stay as they are.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("plain");

    QTest::newRow("lower case total") << "Total: [total]"
                                      << "Total: <strong>$ 1.234,56</strong>"
                                      << "Total: $ 1.234,56";
    QTest::newRow("period twice, escaped in HTML")
        << "[Periodo] y [PERIODO]"
        << "ENERO &amp; FEBRERO &lt;2015&gt; y ENERO &amp; FEBRERO &lt;2015&gt;"
        << "ENERO & FEBRERO <2015> y ENERO & FEBRERO <2015>";
    QTest::newRow("due date in mixed case") << "Vence el [VenCimiento]."
                                            << "Vence el <strong>10/2/15</strong>."
                                            << "Vence el 10/2/15.";
    QTest::newRow("template markup kept") << "<b>[TOTAL]</b> antes del [vencimiento]"
                                          << "<b><strong>$ 1.234,56</strong></b> antes del <strong>10/2/15</strong>"
                                          << "<b>$ 1.234,56</b> antes del 10/2/15";
    QTest::newRow("no placeholder") << "Saludos cordiales"
                                    << "Saludos cordiales"
                                    << "Saludos cordiales";
    QTest::newRow("unfinished placeholder") << "[PERIODO [TOTAL"
                                            << "[PERIODO [TOTAL"
                                            << "[PERIODO [TOTAL";
    QTest::newRow("empty line") << ""
                                << ""
                                << "";
}

void TestMailMessage::fillBodyPlaceholders()
{
    QFETCH(QString, line);
    QFETCH(QString, html);
    QFETCH(QString, plain);
    QStringList htmlLines{line};
    // The same line is filled once for each body kind, in separate lists, because the call edits
    // the list in place.
    FillBodyPlaceholders(htmlLines, kValues, BodyKind::Html);
    QCOMPARE(htmlLines, QStringList{html});
    QStringList plainLines{line};
    FillBodyPlaceholders(plainLines, kValues, BodyKind::Plain);
    QCOMPARE(plainLines, QStringList{plain});

    // A value holding a later placeholder is filled too: the replacements run
    // one after the other in the order period, due date, total.
    QStringList chained{QStringLiteral("[periodo]")};
    FillBodyPlaceholders(chained, {QStringLiteral("saldo [TOTAL]"), QString(), QStringLiteral("$ 5")}, BodyKind::Plain);
    QCOMPARE(chained, QStringList{QStringLiteral("saldo $ 5")});
}

void TestMailMessage::bodiesLineByLine()
{
    // Markup and an empty line show that the HTML side wraps each line in a paragraph, even an
    // empty one, while the plain side keeps the lines as they are.
    const QStringList lines{QStringLiteral("Estimado <i>vecino</i>:"), QString(), QStringLiteral("Total: [TOTAL]")};
    const QString sender = QStringLiteral("Pérez & Cía");
    // After the template come two breaks, a rule and the footer with the sender name escaped. The
    // plain side ends with two blank lines, twenty dashes and the unescaped footer.
    QCOMPARE(htmlBodyLines(lines, kValues, sender),
             (QStringList{
                 QStringLiteral("<html>"), QStringLiteral("<head>"), QStringLiteral("<style type=\"text/css\">"),
                 QStringLiteral("body {"), QStringLiteral("\tfont-family: Arial, Helvetica, sans-serif;"),
                 QStringLiteral("\tfont-size: 10pt;"), QStringLiteral("}"), QStringLiteral("</style>"),
                 QStringLiteral("</head>"), QStringLiteral("<body>"), QStringLiteral("<p>Estimado <i>vecino</i>:</p>"),
                 QStringLiteral("<p></p>"), QStringLiteral("<p>Total: <strong>$ 1.234,56</strong></p>"),
                 QStringLiteral("<br />"), QStringLiteral("<br />"), QStringLiteral("<p><hr/>"),
                 QStringLiteral("Pérez &amp; Cía | Enviado con <strong>Irvalta</strong></p>"),
                 QStringLiteral("</body>"), QStringLiteral("</html>")}));
    QCOMPARE(plainBodyLines(lines, kValues, sender),
             (QStringList{QStringLiteral("Estimado <i>vecino</i>:"), QString(), QStringLiteral("Total: $ 1.234,56"),
                          QString(), QString(), QStringLiteral("--------------------"),
                          QStringLiteral("Pérez & Cía | Enviado con Irvalta")}));
}

void TestMailMessage::bodiesWithoutTemplate()
{
    const QStringList html = htmlBodyLines({}, kValues, QStringLiteral("Oficina"));
    // mid(9) skips the nine fixed head lines from <html> to </head>, so with an empty template
    // only the body's breaks and footer remain.
    QCOMPARE(
        html.mid(9),
        (QStringList{QStringLiteral("<body>"), QStringLiteral("<br />"), QStringLiteral("<br />"),
                     QStringLiteral("<p><hr/>"), QStringLiteral("Oficina | Enviado con <strong>Irvalta</strong></p>"),
                     QStringLiteral("</body>"), QStringLiteral("</html>")}));
    QCOMPARE(plainBodyLines({}, kValues, QStringLiteral("Oficina")),
             (QStringList{QString(), QString(), QStringLiteral("--------------------"),
                          QStringLiteral("Oficina | Enviado con Irvalta")}));
}

void TestMailMessage::structure_data()
{
    QTest::addColumn<bool>("withDocument");
    QTest::addColumn<int>("extraCount");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QStringList>("names");

    // A message without attachments is the bare alternative part. With any attachment it becomes a
    // mixed part whose first child is that alternative part.
    const QString alternative = QStringLiteral("multipart/alternative(text/plain,text/html)");
    const QString mixed = QStringLiteral("multipart/mixed(") + alternative;
    QTest::newRow("nothing attached") << false << 0 << alternative << QStringList();
    QTest::newRow("document only") << true << 0 << mixed + QStringLiteral(",application/pdf)")
                                   << QStringList{QStringLiteral("Expensas ENERO 2015-305.pdf")};
    // falta.pdf is listed as an extra file but never written, so it is left out without an error.
    // The document is likewise left out when it is not written.
    QTest::newRow("extra files without the document")
        << false << 2 << mixed + QStringLiteral(",application/pdf,text/plain)")
        << QStringList{QStringLiteral("Año 2015.pdf"), QStringLiteral("léame.txt")};
    QTest::newRow("document first, then the extra files")
        << true << 2 << mixed + QStringLiteral(",application/pdf,application/pdf,text/plain)")
        << QStringList{QStringLiteral("Expensas ENERO 2015-305.pdf"), QStringLiteral("Año 2015.pdf"),
                       QStringLiteral("léame.txt")};
}

void TestMailMessage::structure()
{
    QFETCH(bool, withDocument);
    QFETCH(int, extraCount);
    QFETCH(QString, tree);
    QFETCH(QStringList, names);

    QTemporaryDir dir;
    QByteArray binary;
    // 3000 bytes of a repeating i * 7 pattern, covering non-text byte values, serve as the
    // attachment content.
    for (int i = 0; i < 3000; ++i)
        binary.append(char(i * 7));
    const QString document = dir.filePath(QStringLiteral("Expensas ENERO 2015-305.pdf"));
    if (withDocument)
        QVERIFY(writeFile(document, "%PDF-1.4\n" + binary));
    const QStringList extras{dir.filePath(QStringLiteral("Año 2015.pdf")), dir.filePath(QStringLiteral("falta.pdf")),
                             dir.filePath(QStringLiteral("léame.txt"))};
    if (extraCount > 0) {
        QVERIFY(writeFile(extras.at(0), binary));
        QVERIFY(writeFile(extras.at(2), "hola\n"));
    }

    OwnerMessage input = sampleMessage();
    input.documentPath = document;
    input.extraFiles = extras;
    const Composition composition = composeOwnerMessage(input);
    QCOMPARE(composition.error, QString());
    QCOMPARE(composition.message.attachmentNames, names);

    // The bytes are parsed back and must show no defects before the tree and the file names are
    // compared.
    const QJsonObject parsed = SmtpTestServer::parse(composition.message.bytes);
    QVERIFY(!parsed.isEmpty());
    QCOMPARE(parsed.value(QStringLiteral("defects")).toArray(), QJsonArray());
    const QJsonObject top = parsed.value(QStringLiteral("structure")).toObject();
    QCOMPARE(typeTree(top), tree);
    QCOMPARE(fileNames(top), names);

    QJsonObject alternative = top;
    // When there are attachments, the alternative part is the first child, and the SHA-256 of the
    // second child must match the bytes written. With a document that child is the document;
    // otherwise it is the first extra file.
    if (!names.isEmpty()) {
        alternative = top.value(QStringLiteral("parts")).toArray().at(0).toObject();
        const QJsonObject first = top.value(QStringLiteral("parts")).toArray().at(1).toObject();
        const QByteArray expected = withDocument ? "%PDF-1.4\n" + binary : binary;
        QCOMPARE(first.value(QStringLiteral("sha256")).toString().toLatin1(),
                 QCryptographicHash::hash(expected, QCryptographicHash::Sha256).toHex());
    }
    const QJsonArray texts = alternative.value(QStringLiteral("parts")).toArray();
    // The plain part is declared UTF-8. Its decoded text is the filled template, two blank lines,
    // the dashes and the footer, each line ending in a newline.
    QCOMPARE(texts.at(0).toObject().value(QStringLiteral("charset")).toString().toLower(), QStringLiteral("utf-8"));
    QCOMPARE(texts.at(0).toObject().value(QStringLiteral("text")).toString(),
             QStringLiteral("Total: $ 1.234,56\n\n\n--------------------\nPérez & Cía | Enviado con Irvalta\n"));
    // Only the tail of the HTML part is checked, from the filled paragraph to the closing tags.
    QVERIFY(texts.at(1)
                .toObject()
                .value(QStringLiteral("text"))
                .toString()
                .contains(
                    QStringLiteral("<p>Total: <strong>$ 1.234,56</strong></p>\n<br />\n<br />\n<p><hr/>\n"
                                   "Pérez &amp; Cía | Enviado con <strong>Irvalta</strong></p>\n</body>\n</html>\n")));
}

void TestMailMessage::headersOnTheWire()
{
    OwnerMessage input = sampleMessage();
    // Two To addresses with no blank between them, and a 300-character first body line with a
    // trailing blank. These test header folding, soft line breaks and a trailing space that must
    // be kept.
    input.recipient = QStringLiteral("ana@correo.com.ar;ana2@correo.com.ar");
    input.bodyTemplate = {QString(300, QLatin1Char('x')) + QStringLiteral(" fin "), QStringLiteral(".")};
    // The second argument sets the local part of the Message-ID; its domain comes from the sender
    // address.
    const Composition composition = composeOwnerMessage(input, "0123abcd");
    QCOMPARE(composition.error, QString());
    const ComposedMessage &message = composition.message;
    QCOMPARE(message.envelopeFrom, QByteArray("envios@oficina.com.ar"));
    // Envelope recipients are the To addresses followed by the blind copies, each split on ';' and
    // trimmed, as bare addresses.
    QCOMPARE(message.envelopeRecipients,
             (QList<QByteArray>{"ana@correo.com.ar", "ana2@correo.com.ar", "copia1@oficina.com.ar",
                                "copia2@oficina.com.ar"}));

    const QByteArray &bytes = message.bytes;
    const qsizetype headerEnd = bytes.indexOf("\r\n\r\n");
    QVERIFY(headerEnd > 0);
    // head keeps the CR LF of the last header line but not the blank line that ends the header
    // block.
    const QByteArray head = bytes.left(headerEnd + 2);
    QVERIFY(head.startsWith("Date: Thu, 05 Mar 2026 14:30:00 -0300\r\n"));
    QVERIFY(head.contains("\r\nTo: ana@correo.com.ar,\r\n ana2@correo.com.ar\r\n"));
    QVERIFY(head.contains("\r\nSubject: =?UTF-8?B?"));
    QVERIFY(head.contains("\r\nMessage-ID: <0123abcd@oficina.com.ar>\r\n"));
    QVERIFY(head.contains("\r\nX-Mailer: Irva Mailer\r\n"));
    QVERIFY(head.contains("\r\nMIME-Version: 1.0\r\n"));
    // Blind copies reach only the envelope: no copy header and no copy address appear in the head.
    QVERIFY(!head.contains("\r\nCc:") && !head.contains("\r\nBcc:") && !head.contains("copia1"));
    // Every line ends in CR LF, headers stay under 78 and encoded lines under 76.
    QVERIFY(!bytes.contains("\r\r") && bytes.count('\n') == bytes.count("\r\n"));
    // Splitting on LF leaves the CR on each line, hence the one extra byte in both limits.
    for (const QByteArray &line : head.split('\n'))
        QVERIFY2(line.size() <= 78 + 1, line.constData());
    for (const QByteArray &line : bytes.mid(headerEnd).split('\n'))
        QVERIFY2(line.size() <= 76 + 1, line.constData());

    const QJsonObject parsed = SmtpTestServer::parse(bytes);
    QCOMPARE(parsed.value(QStringLiteral("defects")).toArray(), QJsonArray());
    QStringList names;
    QMap<QString, QString> values;
    // Each header comes back as a name and value pair. Names are collected in order, and values
    // are kept by name.
    for (const QJsonValue &header : parsed.value(QStringLiteral("headers")).toArray()) {
        names.append(header.toArray().at(0).toString());
        values.insert(names.last(), header.toArray().at(1).toString());
    }
    QCOMPARE(names,
             (QStringList{QStringLiteral("Date"), QStringLiteral("From"), QStringLiteral("Reply-To"),
                          QStringLiteral("To"), QStringLiteral("Subject"), QStringLiteral("Message-ID"),
                          QStringLiteral("X-Mailer"), QStringLiteral("MIME-Version"), QStringLiteral("Content-Type")}));
    QCOMPARE(values.value(QStringLiteral("From")), QStringLiteral("Administración Pérez <envios@oficina.com.ar>"));
    QCOMPARE(values.value(QStringLiteral("Reply-To")), values.value(QStringLiteral("From")));
    // The encoded subject decodes back to the original non-ASCII text.
    QCOMPARE(values.value(QStringLiteral("Subject")), QStringLiteral("Expensas ENERO 2015 - Torre Ñandú 1 A"));
    const QJsonObject plain =
        parsed.value(QStringLiteral("structure")).toObject().value(QStringLiteral("parts")).toArray().at(0).toObject();
    // The first part, the plain text, starts with the long line rejoined across its soft breaks
    // with its trailing blank kept, followed by the '.' line.
    QVERIFY(plain.value(QStringLiteral("text"))
                .toString()
                .startsWith(QString(300, QLatin1Char('x')) + QStringLiteral(" fin \n.\n")));

    // A long plain subject is folded between words and read back whole; a
    // line break in it cannot start a header of its own.
    input.subject = QStringLiteral("Expensas ") + QString(20, QLatin1Char('a')).append(QLatin1Char(' ')).repeated(5)
        + QStringLiteral("\r\nBcc: intruso@x.com");
    const QByteArray folded = composeOwnerMessage(input).message.bytes;
    QVERIFY(!folded.contains("\r\nBcc:"));
    const QJsonArray headers = SmtpTestServer::parse(folded).value(QStringLiteral("headers")).toArray();
    // Index 4 is Subject. It reads back with the fold removed and the CR LF turned into two
    // spaces.
    QCOMPARE(headers.at(4).toArray().at(1).toString(),
             input.subject.replace(QStringLiteral("\r\n"), QStringLiteral("  ")));
}

void TestMailMessage::quotedPrintable_data()
{
    // Each row gives one line and its encoded bytes. Non-ASCII text goes out as UTF-8 escapes, '='
    // and a trailing blank or tab are escaped, and every line ends in CR LF.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("encoded");

    QTest::newRow("plain") << "Hola" << QByteArray("Hola\r\n");
    QTest::newRow("accents as UTF-8") << "Año ñandú" << QByteArray("A=C3=B1o =C3=B1and=C3=BA\r\n");
    QTest::newRow("equals sign") << "a=b" << QByteArray("a=3Db\r\n");
    QTest::newRow("blank at the end") << "fin " << QByteArray("fin=20\r\n");
    QTest::newRow("tab at the end") << "fin\t" << QByteArray("fin=09\r\n");
    QTest::newRow("empty") << "" << QByteArray("\r\n");
    // An 80-character line splits after 75 characters plus the '=' of the soft break, 76 in all,
    // which leaves 5 for the next line.
    QTest::newRow("long line") << QString(80, QLatin1Char('x'))
                               << QByteArray(75, 'x') + "=\r\n" + QByteArray(5, 'x') + "\r\n";
    // After 74 letters, the six-character escape =C3=B1 would pass that limit, so the break comes
    // before it and the escape stays whole.
    QTest::newRow("escape not split") << QString(74, QLatin1Char('x')) + QStringLiteral("ñ")
                                      << QByteArray(74, 'x') + "=\r\n=C3=B1\r\n";
}

void TestMailMessage::quotedPrintable()
{
    QFETCH(QString, line);
    QFETCH(QByteArray, encoded);
    QCOMPARE(mime::quotedPrintable({line}), encoded);
}

void TestMailMessage::recipientRows_data()
{
    // Addresses must be separated by ';' alone. A blank after it marks the whole field with an
    // "ERROR: " prefix and leaves the row unchecked even when all rows are selected. An empty
    // field is unchecked but gets no prefix.
    QTest::addColumn<QString>("mail");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("checked");

    QTest::newRow("valid, all selected") << "ana@correo.com.ar" << true << "ana@correo.com.ar" << true;
    QTest::newRow("valid, none selected") << "ana@correo.com.ar" << false << "ana@correo.com.ar" << false;
    QTest::newRow("two valid") << "a@correo.com;b@correo.com" << true << "a@correo.com;b@correo.com" << true;
    QTest::newRow("blank after the semicolon")
        << "a@correo.com; b@correo.com" << true << "ERROR: a@correo.com; b@correo.com" << false;
    QTest::newRow("empty") << "" << true << "" << false;
}

void TestMailMessage::recipientRows()
{
    QFETCH(QString, mail);
    QFETCH(bool, selectAll);
    QFETCH(QString, shown);
    QFETCH(bool, checked);

    // Code 305 is shown as text, and the amount is shown with dot thousands, comma decimals and a
    // non-breaking space after the sign.
    const RecipientRow row = makeRecipientRow(305, QStringLiteral("Ana"), mail, Money::fromUnits(12345678900),
                                              selectAll);
    QCOMPARE(row.code, QStringLiteral("305"));
    QCOMPARE(row.mail, shown);
    QCOMPARE(row.checked, checked);
    QCOMPARE(row.hasInvalidMail(), shown.startsWith(QStringLiteral("ERROR: ")));
    // 1234567.89 has nine significant digits; the list shows eight.
    QCOMPARE(row.total, QStringLiteral("$\u00A01.234.567,90"));

    // Two copies of the row show that setAllChecked sets and clears every row.
    QList<RecipientRow> rows{row, row};
    setAllChecked(rows, true);
    QVERIFY(rows.at(0).checked && rows.at(1).checked);
    setAllChecked(rows, false);
    QVERIFY(!rows.at(0).checked && !rows.at(1).checked);
}

void TestMailMessage::endpoint_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("allowPlain");
    QTest::addColumn<int>("usedPort");
    QTest::addColumn<bool>("implicitTls");
    QTest::addColumn<bool>("requireTls");
    QTest::addColumn<QString>("error");

    // The first host is a known provider, whose own port 587 and TLS requirement apply even when
    // PORT is not a number. The match is case-sensitive, since the upper-case row falls back to
    // PORT. A user without plain login requires TLS, a trimmed port of 465 means implicit TLS, and
    // a bad or empty PORT or a blank host gives an error.
    QTest::newRow("provider host: its port whatever PORT says") << "smtp.gmail.com"
                                                                << "x"
                                                                << "yo" << true << 587 << false << true << "";
    QTest::newRow("provider host in another case: PORT") << "SMTP.gmail.com"
                                                         << "25"
                                                         << "" << false << 25 << false << false << "";
    QTest::newRow("login needs TLS") << "mail.oficina.com.ar"
                                     << "587"
                                     << "yo" << false << 587 << false << true << "";
    QTest::newRow("plain login allowed") << "mail.oficina.com.ar"
                                         << "25"
                                         << "yo" << true << 25 << false << false << "";
    QTest::newRow("port 465: implicit TLS") << "mail.oficina.com.ar"
                                            << " 465 "
                                            << "yo" << false << 465 << true << true << "";
    QTest::newRow("PORT not a number") << "mail.oficina.com.ar"
                                       << "25a"
                                       << "yo" << false << 0 << false << false
                                       << "El puerto \"25a\" no es un número de puerto válido.";
    QTest::newRow("PORT empty") << "mail.oficina.com.ar"
                                << ""
                                << "" << false << 0 << false << false
                                << "El puerto \"\" no es un número de puerto válido.";
    QTest::newRow("no host") << " "
                             << "25"
                             << "" << false << 0 << false << false << "Falta el servidor SMTP.";
}

void TestMailMessage::endpoint()
{
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(QString, user);
    QFETCH(bool, allowPlain);
    QFETCH(int, usedPort);
    QFETCH(bool, implicitTls);
    QFETCH(bool, requireTls);
    QFETCH(QString, error);

    SmtpSettings settings;
    settings.host = host;
    settings.port = port;
    settings.user = user;
    settings.allowPlainLogin = allowPlain;
    const SmtpEndpoint endpoint = smtpEndpoint(settings);
    QCOMPARE(endpoint.error, error);
    // When there is an error, the port and TLS flags are not checked.
    if (!error.isEmpty())
        return;
    QCOMPARE(endpoint.port, usedPort);
    QCOMPARE(endpoint.implicitTls, implicitTls);
    QCOMPARE(endpoint.requireTls, requireTls);
}

IRVALTA_TEST(TestMailMessage)
