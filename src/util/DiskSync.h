#pragma once

#include <QFileDevice>
#include <QString>

namespace irvalta::disk {

// Forces what was written to an open file onto the disk (fsync; on Windows
// FlushFileBuffers). False, with errno set where the system sets it, when
// the disk did not take it: a full disk may only say so here.
bool syncFile(QFileDevice &file);

// A new or renamed file's name is only durable once its folder is. Nothing
// to do, and nothing reported, where the system has no such call.
void syncFolder(const QString &folder);

} // namespace irvalta::disk
