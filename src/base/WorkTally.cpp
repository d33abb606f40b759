/*
 * Times nested scopes, linked from the innermost outwards, and charges each kind of work with its
 * own ticks.
 */
#include "base/WorkTally.h"

#include <x86intrin.h>

namespace PDF::WorkTally {

Tally* g_installed = nullptr;

namespace {

/// The innermost scope under way.
Scope* g_current = nullptr;

}  // namespace

void Install(Tally* tally) {
    g_installed = tally;
}

uint64_t Now() {
    return __rdtsc();
}

void Scope::Begin(Work work) {
    m_tally = g_installed;
    m_outer = g_current;
    m_work = work;
    g_current = this;
    m_start = Now();
}

void Scope::End() {
    const uint64_t elapsed = Now() - m_start;
    m_tally->ticks[static_cast<size_t>(m_work)] += elapsed - m_inner;
    // Passes on the whole span, nested scopes included: 100 ticks around 30 count as 70.
    if (m_outer) m_outer->m_inner += elapsed;
    g_current = m_outer;
}

}  // namespace PDF::WorkTally
