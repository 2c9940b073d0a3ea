-- Tables of System.db. Every column holds text: codes, tax numbers and account numbers keep
-- their leading zeros, and no value passes through a number. No column is unique or NOT NULL:
-- names may repeat, and a writer may leave columns out.

-- Buyers.
CREATE TABLE KHXX (
  BM   TEXT,
  MC   TEXT,
  JM   TEXT,
  SH   TEXT,
  DZDH TEXT,
  YHZH TEXT,
  YX   TEXT,
  BZ   TEXT
);

-- The user's own product codes.
CREATE TABLE SPXX (
  MC     TEXT,
  SL     TEXT,
  GGXH   TEXT,
  JLDW   TEXT,
  DJ     TEXT,
  SSFLBM TEXT,
  BMJC   TEXT,
  JM     TEXT,
  YHZCLX TEXT,
  LSLBS  TEXT,
  YHZC   TEXT
);

-- National tax classification codes (read only). The fourth column is the short name of the
-- code, which a product code copies into its BMJC.
CREATE TABLE ALLBM (
  SPBM19 TEXT,
  MC     TEXT,
  SJBM   TEXT,
  BMJC   TEXT,
  SM     TEXT
);
