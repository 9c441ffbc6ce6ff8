#pragma once

#include <QString>

#include <array>

namespace jump {

// Ground positions in metres of camera A, camera B and buoys 3, 4 and 6. The origin is
// the point jump distances are measured from. All zero until the edits are taken over.
struct SiteGeometry {
    float XCA = 0;
    float YCA = 0;
    float XCB = 0;
    float YCB = 0;
    float XB3 = 0;
    float YB3 = 0;
    float XB4 = 0;
    float YB4 = 0;
    float XB6 = 0;
    float YB6 = 0;
};

// One coordinate with the default text of its edit ("Edit_" + name), written with a decimal
// comma; the edit shows it with the locale's separator.
struct SiteField {
    const char* name;
    float SiteGeometry::*value;
    const char* defaultText;
};

// The coordinates in take-over order.
inline constexpr std::array<SiteField, 10> kSiteFields{{
    {"XCA", &SiteGeometry::XCA, "66,6"},
    {"YCA", &SiteGeometry::YCA, "40"},
    {"XCB", &SiteGeometry::XCB, "40"},
    {"YCB", &SiteGeometry::YCB, "40"},
    {"XB3", &SiteGeometry::XB3, "40"},
    {"YB3", &SiteGeometry::YB3, "0"},
    {"XB4", &SiteGeometry::XB4, "40"},
    {"YB4", &SiteGeometry::YB4, "0"},
    {"XB6", &SiteGeometry::XB6, "70"},
    {"YB6", &SiteGeometry::YB6, "0"},
}};

// Takes the edit texts over into `site`, in the order of kSiteFields, parsing each with the
// locale's parser. A text that does not parse ends the take-over with the conversion
// message: the fields before it hold their new values, it and the rest keep their old ones.
void takeOver(SiteGeometry& site, const std::array<QString, kSiteFields.size()>& texts);

} // namespace jump
