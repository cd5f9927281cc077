-- functions of numeric input: angles in degrees
local msin, mcos, mtan, masin, macos, matan = math.sin, math.cos, math.tan, math.asin, math.acos, math.atan
local msqrt, mabs, mpi = math.sqrt, math.abs, math.pi
local select = select

function SIN(a) return msin(a * mpi / 180) end
function COS(a) return mcos(a * mpi / 180) end
function TAN(a) return mtan(a * mpi / 180) end
function ASIN(x) return masin(x) * 180 / mpi end
function ACOS(x) return macos(x) * 180 / mpi end
function ATAN(y, ...) return matan(y, ...) * 180 / mpi end
SQRT = msqrt
ABS = mabs

function ORMIX(...)
  local s = 0.0
  for i = 1, select("#", ...) do
    local v = select(i, ...)
    s = s + v * v
  end
  return msqrt(s)
end

-- IFTHEN(c1, v1, c2, v2, ..., [otherwise])
function IFTHEN(...)
  local n = select("#", ...)
  if n < 2 then return nil end
  for i = 1, n - 1, 2 do
    if (select(i, ...)) then return select(i + 1, ...) end
  end
  if n % 2 == 1 then return (select(n, ...)) end
  return nil
end

PI = mpi

sin, cos, tan, asin, acos, atan = SIN, COS, TAN, ASIN, ACOS, ATAN
sqrt, abs, ormix, ifthen, pi = SQRT, ABS, ORMIX, IFTHEN, PI
Sin, Cos, Tan, Asin, Acos, Atan = SIN, COS, TAN, ASIN, ACOS, ATAN
Sqrt, Abs, Ormix, Ifthen, IfThen, Pi = SQRT, ABS, ORMIX, IFTHEN, IFTHEN, PI

-- replaced by the host before the input runs
function _ormix_recall_exact(value, tag) return value end
