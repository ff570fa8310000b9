/*
 * Private QTest slots for the slip-contract tests; each slot with a _data partner runs once per
 * row of that partner.
 */
#pragma once

#include <QObject>

class TestContract : public QObject {
    Q_OBJECT
private slots:
    void matchesNames_data();
    void matchesNames();
    void distance_data();
    void distance();
    void warnsAboutTemplates_data();
    void warnsAboutTemplates();
    void demoTemplatesHaveNoRemarks_data();
    void demoTemplatesHaveNoRemarks();
    void tellsWhatTheTemplateCarries();
    void contractIsConsistent();
    void documentationListsTheSameNames();
};
