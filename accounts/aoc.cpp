// accounts/aoc.cpp -- see the header.
#include "accounts/aoc.h"

#include "runtime/xml.h"

// Fills a fixed advice-of-charge document with two values; the currency goes in before the amount,
// the reverse of the parameter order, because the currency element comes first in the text.
str make_aoc_xml(const str& amount, const str& currency)
{
    return str::format("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                       "<aoc><aoc-d><charging-info>subtotal</charging-info><recorded-charges>"
                       "<recorded-currency-units><currency-id>%s</currency-id>"
                       "<currency-amount>%s</currency-amount></recorded-currency-units>"
                       "</recorded-charges><billing-id>normal-charging</billing-id></aoc-d></aoc>",
                       xml_escape(currency), xml_escape(amount));
}
