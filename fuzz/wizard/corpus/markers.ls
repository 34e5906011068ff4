Pexscript v1.0
page
tbox("a","<a%>",0,0,1,1)
tbox("ba","xa",0,0,1,1)
check("c",0,0,0,"c","%%a","")
html
aa%%a%ba%c%c%
