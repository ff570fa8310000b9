#pragma once

#include "document/PageSet.h"
#include "pages/PageContext.h"
#include "report/Section.h"

#include <memory>
#include <vector>

namespace irvalta::pages {

// The program's report pages: one instance of every page class that
// exists, made when the registry is made and kept as long as it lives. The
// page classes are the table in PageRegistry.cpp and, for the column-count
// families, the rows of each family's layout table; the composition asks for
// pages by PageClass and leaves out those the registry does not have.
class PageRegistry : public document::PageSet {
public:
    // `context` is copied into every page; its references must outlive the
    // registry.
    explicit PageRegistry(const PageContext &context);
    ~PageRegistry() override;

    // The page of the class. In a column-count family, the row of its layout
    // table with the most columns not above page.columns, or, when every row
    // has more, the one with the fewest: with rows of 1 to 5 columns, 0 and 1
    // give the first, 6 and more the fifth (document::columnVariant).
    report::Section *page(document::PageClass page) override;
    // Whether page() gives a page for the class.
    static bool has(document::PageClass page);

private:
    std::vector<std::unique_ptr<report::Section>> m_pages; // one per row of the registry's list
};

} // namespace irvalta::pages
