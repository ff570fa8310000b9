#pragma once

#include "report/Document.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QComboBox;

namespace irvalta::app {

// The preview of a filled slip: the laid-out pages of the report engine,
// drawn one at a time by renderPage(), with page navigation and zoom. Not
// modal; it deletes itself when closed. Keys: Esc and Ctrl+W close it,
// Ctrl+plus and Ctrl+minus zoom, as does Ctrl with the mouse wheel.
class SlipPreviewWindow : public QWidget {
    Q_OBJECT
public:
    explicit SlipPreviewWindow(report::Document document, QWidget *parent = nullptr);

    const report::Document &document() const { return m_document; }
    int pageIndex() const { return m_page; }
    // Percent of the page's real size on a 96 dpi screen.
    int zoom() const { return m_zoom; }

    void showPage(int index);
    void setZoom(int percent);
    // The next and the previous step of the zoom box's percentages.
    void zoomIn();
    void zoomOut();
    // The zoom at which a whole page's width fits the window.
    void fitWidth();
    // The zoom at which the whole page fits the window.
    void fitPage();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addShortcuts();
    void closeWindow();
    void render();
    void updateControls();

    report::Document m_document;
    int m_page = 0;
    int m_zoom = 100;
    int m_wheelDelta = 0; // wheel turn not yet made into a zoom step

    // The controls, each with its earlier name as its object name: the
    // tests find it by that name.
    QPushButton *m_firstPageButton = nullptr;
    QPushButton *m_previousPageButton = nullptr;
    QPushButton *m_nextPageButton = nullptr;
    QPushButton *m_lastPageButton = nullptr;
    QLabel *m_pageNumber = nullptr;
    QPushButton *m_zoomOutButton = nullptr;
    QPushButton *m_zoomInButton = nullptr;
    QComboBox *m_zoomList = nullptr;
    QScrollArea *m_pageScroll = nullptr;
    QLabel *m_pageImage = nullptr;
};

} // namespace irvalta::app
