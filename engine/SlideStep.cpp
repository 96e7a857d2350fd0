// One generation: the choice between the dense and the sparse step, by the time each is
// expected to take on the current cells.
#include <algorithm>
#include <bit>
#include <cstdlib>

#include "Slide.h"
#include "StepProgram.h"

namespace
{
// The sparse step's lists stay small: at most this many counted cells (4 bytes each, twice).
constexpr std::uint64_t kMaxCountedCells = std::uint64_t{1} << 22;
// Measured on this code, one thread, in nanoseconds. The sparse step costs 4 to 9 per counted
// cell. The dense step costs about 50 per row it steps when the rows around it hold cells too,
// and up to 90 when it stands alone among empty rows (a scattered population), plus a little
// per plane of the box; its threads bring a speedup of about 0.75 each.
constexpr double kSparseNsPerCounted = 5;
constexpr double kDenseNsPerRow = 50;
constexpr double kDenseNsPerLoneRow = 40;
constexpr double kDenseNsPerPlane = 30;
constexpr double kThreadSpeedup = 0.75;

// The dense step's expected time over `stepRows` rows, `liveRows` of them holding cells.
double DenseNs(std::uint64_t stepRows, std::uint64_t liveRows, int planes, unsigned threads)
{
    if (!stepRows)
        return 0;
    const double rows = static_cast<double>(stepRows);
    const double lone = 1 - static_cast<double>(liveRows) / rows;
    const double ns =
        rows * (kDenseNsPerRow + kDenseNsPerLoneRow * lone) + planes * kDenseNsPerPlane;
    return threads > 1 ? ns / (kThreadSpeedup * threads) : ns;
}
} // namespace

void CSlide::Step()
{
    const CStepProgram program(m_mask, m_birth, m_death, m_cells.RowWords(), m_cells.PlaneStride());
    std::vector<std::uint64_t> rows;
    bool sparse = m_stepPath == EStepPath::Sparse;
    if (m_stepPath == EStepPath::Auto)
    {
        const auto entries = static_cast<std::uint64_t>(
            std::count_if(m_mask, m_mask + RULE_MASK_SIZE, [](std::uint8_t m) { return m != 0; }));
        const std::uint64_t counted = m_population * (entries + 1);
        if (counted <= kMaxCountedCells)
        {
            // The rows the dense step would visit, kept for it if it is chosen.
            FindRowsToStep(program, rows);
            std::uint64_t stepRows = 0, liveRows = 0;
            for (std::uint64_t bits : rows)
                stepRows += std::popcount(bits);
            for (int z = 0; z < m_cells.SizeZ(); ++z)
                for (int i = 0; i < m_cells.PlaneRowWords(); ++i)
                    liveRows += std::popcount(m_cells.PlaneRows(z)[i]);
            sparse = static_cast<double>(counted) * kSparseNsPerCounted <
                     DenseNs(stepRows, liveRows, m_cells.SizeZ(), DenseThreads(stepRows));
        }
    }
    if (sparse)
        StepSparse();
    else
        StepDense(program, rows);

    if (m_limit1 > 0 && static_cast<std::int64_t>(m_population) < m_limit1)
        RandomCluster(false);
    ResetCursor();
}
