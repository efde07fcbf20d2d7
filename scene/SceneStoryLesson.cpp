/*
 * Walks a lesson's table: entering a step runs its first row, and from there a click on a tip or
 * the story timer moves the lesson on. Each handler finds the current step's rows again through
 * FirstRow, so the state kept here is only the table and the time the step began. Clicks and ticks
 * both count only once the first row's uWaitMs has passed.
 */
#include "scene/SceneStoryLesson.h"

#include "common/EngineGlobals.h"
#include "engine/TimeAxis.h"

using namespace lesson;

size_t CSceneStoryLesson::FirstRow(int32_t lStep) const
{
    for (size_t i = 0; i < m_Steps.size(); ++i)
        if (m_Steps[i].lStep == lStep)
            return i;
    return m_Steps.size();
}

uint32_t CSceneStoryLesson::StepElapsed() const
{
    // Unsigned, so the difference survives a wrap of the clock: a start of 0xFFFFFFF0 and a time
    // of 0x10 give 32.
    return g_pTimeAxisNormal->GetTime() - m_uStepStart;
}

void CSceneStoryLesson::Hold(uint8_t lHolds, bool bHold)
{
    if (lHolds & HOLD_CAGE)
        HoldCage(bHold);
    if (lHolds & HOLD_PAUSE)
        SetStoryPause(bHold);
    if (lHolds & HOLD_MOVE)
        HoldMonsterMove(bHold);
    if (lHolds & HOLD_ACT)
        HoldThingAct(bHold);
    if (lHolds & HOLD_HALT)
        SetBattleHalt(bHold);
}

void CSceneStoryLesson::ShowRow(const LessonStep& row)
{
    ShowStoryTip(row.lTip, row.how);
}

void CSceneStoryLesson::OnStep(int32_t lStep)
{
    m_uStepStart = g_pTimeAxisNormal->GetTime();
    const size_t nRow = FirstRow(lStep);
    // A step without rows is allowed: it restarts the clock and does nothing more.
    if (nRow == m_Steps.size())
        return;
    const LessonStep& row = m_Steps[nRow];
    // The lessons' own order: what is let go of first, then the tip with its warning over it,
    // then the holds, and last what the hook makes.
    if (row.lLetGo)
        Hold(row.lLetGo, false);
    if (row.before) {
        row.before(*this);
        // The hook skipped the step.
        if (GetStep() != lStep)
            return;
    }
    if (!row.when)
        ShowRow(row);
    if (row.lWarning)
        TimedTip(row.lWarning, CLOSING_SECONDS);
    if (row.lHold)
        Hold(row.lHold, true);
    if (row.after)
        row.after(*this);
}

void CSceneStoryLesson::Reach(const LessonStep& row)
{
    if (row.before)
        row.before(*this);
    ShowRow(row);
    if (row.after)
        row.after(*this);
}

void CSceneStoryLesson::OnTimer(int nTimerId)
{
    const int32_t lStep = GetStep();
    const size_t nFirst = FirstRow(lStep);
    if (nTimerId != TIMER_STORY || nFirst == m_Steps.size())
        return;
    const LessonStep& first = m_Steps[nFirst];
    if (StepElapsed() < first.uWaitMs)
        return;
    if (first.tick) {
        first.tick(*this);
        // The tick hook may have moved the step on; first and nFirst would then belong to a step
        // already left.
        if (GetStep() != lStep)
            return;
    }
    size_t nEnd = nFirst;
    while (nEnd < m_Steps.size() && m_Steps[nEnd].lStep == lStep)
        ++nEnd;
    // This goes before the views, so a step that is done shows no further tip. On the table's last
    // step there is nowhere to go, and the tick just ends.
    if (first.until && first.until(*this)) {
        if (nEnd < m_Steps.size())
            SetStep(m_Steps[nEnd].lStep);
        return;
    }
    for (size_t i = nFirst; i < nEnd; ++i) {
        if (m_Steps[i].when && m_Steps[i].when(*this)) {
            ShowRow(m_Steps[i]);
            return;
        }
    }
}

void CSceneStoryLesson::OnTipClick(int32_t lTipId)
{
    const int32_t lStep = GetStep();
    const size_t nFirst = FirstRow(lStep);
    if (nFirst == m_Steps.size() || StepElapsed() < m_Steps[nFirst].uWaitMs)
        return;
    for (size_t i = nFirst; i < m_Steps.size() && m_Steps[i].lStep == lStep; ++i) {
        if (m_Steps[i].lTip != lTipId || !m_Steps[i].how.bClick)
            continue;
        // The row below decides: with the same step number it is one more tip and the holds stay,
        // otherwise its step is entered. In 104 the click on 10401 finds a row of step 2 below it.
        if (i + 1 == m_Steps.size())
            return;
        const LessonStep& next = m_Steps[i + 1];
        if (next.lStep == lStep)
            Reach(next);
        else
            SetStep(next.lStep);
        return;
    }
}
