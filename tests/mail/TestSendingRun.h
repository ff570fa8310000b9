/*
 * Declares the Qt Test suite for the sending run; QtTest calls initTestCase once, init before
 * every test slot, and each slot ending in _data fills the rows that its same-named test then runs
 * once per row.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The sending run against a real SMTP server (tests/support/smtp_server.py).
class TestSendingRun : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void sendsToTheCheckedOwners();
    void testModeSendsOneMessageToTheTestAddress();
    void refusedTestPrompt_data();
    void refusedTestPrompt();
    void cancelBetweenMessages();
    void cancelAbortsTheMessageInProgress();
    void failures_data();
    void failures();
    void settlementNameOfDots_data();
    void settlementNameOfDots();
    void testModeWithoutTheDocument();
    void connectionCheck_data();
    void connectionCheck();
    void tlsAndLogin_data();
    void tlsAndLogin();
    void journalReadsCutLinesAsPossiblyDelivered();
    void unansweredMessageIsPossiblyDelivered_data();
    void unansweredMessageIsPossiblyDelivered();
    void journalThatCannotBeTrusted_data();
    void journalThatCannotBeTrusted();
    void journalLineThatCannotBeWrittenStopsTheRun();
    void folderClaimedByAnotherProcess();
    void sizesInAUnitThatShowsThem();
    void notSmtpServer();
    void journalComparesTheDocument();
    void refusedRecipientIsSkipped_data();
    void refusedRecipientIsSkipped();
    void secondRunSendsOnlyTheRest();
    void messagesOverTheSizeLimit_data();
    void messagesOverTheSizeLimit();

private:
    // QTemporaryDir deletes its directory when destroyed, so files kept here last as long as the
    // test object itself.
    QTemporaryDir m_certificates;
    QString m_certificate;
    QString m_key;
    // Held through a pointer, so resetting it destroys the QTemporaryDir and removes that
    // directory with it.
    std::unique_ptr<QTemporaryDir> m_work;
    QString m_folder;
};
