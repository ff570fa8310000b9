#pragma once

#include <QLatin1String>
#include <QObject>
#include <QtGlobal>

// A window's control as the tests reach it: by its object name, the name the
// office's program gives it. A name the window no longer carries fails the
// test at once instead of handing back a null pointer. Each window's
// controls are named in a header of their own (MainControls.h,
// DialogControls.h, EditorControls.h).
namespace controls {

template <typename T>
T *find(const QObject &window, const char *name)
{
    T *found = window.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("%s has no %s", qPrintable(window.objectName()), name);
    return found;
}

} // namespace controls
