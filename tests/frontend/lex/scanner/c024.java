/**/ /*** x */ /** @deprecated */ /**
 * @deprecated
 */ /** x @deprecated */