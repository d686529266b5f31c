// Formatted printing in the C locale for as long as a CLocaleScope lives,
// whatever locale the rest of the program runs in: the text files the program
// writes must read back anywhere, and a decimal comma would break them.
#ifndef TESMAR_CORE_C_LOCALE_SCOPE_H
#define TESMAR_CORE_C_LOCALE_SCOPE_H

#include <locale.h>

struct CLocaleScope {
    locale_t C;
    locale_t Previous;
    CLocaleScope()
        : C(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0))),
          Previous(static_cast<locale_t>(0)) {
        if (C != static_cast<locale_t>(0)) Previous = uselocale(C);
    }
    ~CLocaleScope() {
        if (C != static_cast<locale_t>(0)) {
            uselocale(Previous);
            freelocale(C);
        }
    }
    CLocaleScope(const CLocaleScope &) = delete;
    CLocaleScope &operator=(const CLocaleScope &) = delete;
};

#endif
