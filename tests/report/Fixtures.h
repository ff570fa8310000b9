#pragma once

#include "report/Band.h"
#include "report/Document.h"
#include "report/Section.h"

#include <QStringList>
#include <functional>

// Sections for the engine tests: hooks are std::functions, and every hook
// call is written to a shared log so that tests can assert the order.
class ScriptedSection : public irvalta::report::Section {
public:
    explicit ScriptedSection(const QString &name, QStringList *log = nullptr) : Section(name), m_log(log) {}

    std::function<void(bool &)> onBefore;
    std::function<void(irvalta::report::Band &, irvalta::report::BandPrint &)> onBand;
    std::function<void(irvalta::report::Element &, QString &)> onField;
    std::function<void()> onAfter;

    void beforePrint(bool &print) override
    {
        write(QStringLiteral("before"));
        if (onBefore)
            onBefore(print);
    }
    void beforeBandPrint(irvalta::report::Band &band, irvalta::report::BandPrint &control) override
    {
        write(QStringLiteral("band ") + band.name);
        if (onBand)
            onBand(band, control);
    }
    void fieldPrint(irvalta::report::Element &element, QString &text) override
    {
        write(QStringLiteral("field ") + element.name);
        if (onField)
            onField(element, text);
    }
    void afterPrint() override
    {
        write(QStringLiteral("after"));
        if (onAfter)
            onAfter();
    }

private:
    void write(const QString &entry)
    {
        if (m_log)
            m_log->append(name() + QLatin1Char(':') + entry);
    }
    QStringList *m_log;
};

// A band holding one label that spans it (named after the band).
irvalta::report::Band &addLabelBand(irvalta::report::Section &section, irvalta::report::BandKind kind, double height,
                                    const QString &name, const QString &caption);

// The placed bands of a document as "page:section/band@top" strings, tops to 0.1 mm.
QStringList placements(const irvalta::report::Document &document);

// The texts of all pages, one "page:text" per text run.
QStringList pageTexts(const irvalta::report::Document &document);

// BarcodeText of the slip: "(" + one character 130 + n per digit pair + ")".
QString barcodeCaption(const QString &digits);
