;
import a.B;
;
import c.D;
