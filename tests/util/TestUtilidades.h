/*
 * Declares Qt Test slots for case conversion, zero padding, file-name cleaning, mail address and
 * list checks, and FileInUse. Each _data slot supplies rows for the slot of the same name.
 */
#pragma once
#include <QObject>

class TestUtilidades : public QObject {
    Q_OBJECT
private slots:
    void upperCaseEs_data();
    void upperCaseEs();
    void caseChangesByTheAsciiRule_data();
    void caseChangesByTheAsciiRule();
    void padLeftZeros_data();
    void padLeftZeros();
    void cleanFileName_data();
    void cleanFileName();
    void validMailAddress_data();
    void validMailAddress();
    void validMailList_data();
    void validMailList();
    void fileInUseClearsReadOnlyOnlyWhenAllowed_data();
    void fileInUseClearsReadOnlyOnlyWhenAllowed();
    void fileInUseWhileLockedByAnother();
};
