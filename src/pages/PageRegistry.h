#pragma once

#include "document/PageSet.h"
#include "pages/PageContext.h"
#include "report/Section.h"

#include <array>
#include <memory>

namespace irvalta::pages {

// The program's report pages: one instance of every page class that
// exists, made when the registry is made and kept as long as it lives. The
// list of page classes is the table in PageRegistry.cpp, the only place a
// page class is named; the composition asks for pages by PageClass and
// leaves out those the table does not have.
class PageRegistry : public document::PageSet {
public:
    // `context` is copied into every page; its references must outlive the
    // registry.
    explicit PageRegistry(const PageContext &context);
    ~PageRegistry() override;

    report::Section *page(document::PageClass page) override;
    // Whether the program has the page class.
    static bool has(document::PageClass page);

private:
    std::array<std::unique_ptr<report::Section>, document::kPageClassCount> m_pages;
};

} // namespace irvalta::pages
