;
;
import a.B;
