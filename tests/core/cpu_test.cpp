/*
 * Checks that CpuInit clears a stale PC and fills A and flags.
 */
#include <gtest/gtest.h>

#include "core/cpu.h"
#include "core/machine.h"

TEST(Cpu, PowerOnState) {
  Machine m;
  m.cpu.PC = 0x1234;
  CpuInit(m);
  EXPECT_EQ(m.cpu.A, 0xFF);
  EXPECT_EQ(FlagsByte(m.cpu), 0xFF);
  EXPECT_EQ(m.cpu.PC, 0);
}
