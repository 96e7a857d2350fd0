#pragma once

#include <cstdint>

class CSlide;

// The window's Auto Spawn: a random cluster around a shifted centre once the population has
// stayed the same for more than ten generations in a row. Run before each step.
class CAutoSpawn
{
public:
    static constexpr int STAGNATION_LIMIT = 10;

    // True when it added a cluster.
    bool BeforeStep(CSlide& slide);

private:
    std::uint32_t m_lastPopulation = 0;
    std::int32_t m_stagnationCount = 0;
};
