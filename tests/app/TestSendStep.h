#pragma once

#include <QObject>
#include <QString>
#include <QTemporaryDir>

// Step 3 of the main window: the owners list with its check boxes and the
// sending run against the mail tests' SMTP server (tests/mail).
class TestSendStep : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void ownersListAndSelectAll();
    void sendsTheCheckedOwners();
    void cancelWhileAMessageIsBeingSent();
    void testAddress();
    void testPromptIsWideEnoughForItsTitle();
    void mailErrorShownOnStep3_data();
    void mailErrorShownOnStep3();
    void wholeMonthWithKeysOnly();
    void secondRunSendsOnlyTheRest();
    void refusedOwnerNamedInTheList();
    void oversizedMessagesAskedAboutFirst();

private:
    QTemporaryDir m_certificates;
    QString m_certificate;
    QString m_key;
};
