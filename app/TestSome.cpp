#include "app/TestSome.h"

CTestSome* g_pTestSome = new CTestSome;

bool CTestSome::Init()
{
    return true;
}

bool CTestSome::StartGame()
{
    return true;
}

void CTestSome::EndGame() {}

int CTestSome::OnMsg(UINT, WPARAM, LPARAM)
{
    return 1;
}
