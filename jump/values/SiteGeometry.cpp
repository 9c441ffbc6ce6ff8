/*
 * Copies edit texts into the site coordinates through the member pointers of kSiteFields.
 */
#include "jump/values/SiteGeometry.h"

#include "common/FloatOps.h"
#include "common/LocaleNumbers.h"

namespace jump {

void takeOver(SiteGeometry& site, const std::array<QString, kSiteFields.size()>& texts)
{
    for (std::size_t i = 0; i < kSiteFields.size(); ++i)
        site.*kSiteFields[i].value = common::fp::store(common::parseFloat(texts[i]));
}

} // namespace jump
